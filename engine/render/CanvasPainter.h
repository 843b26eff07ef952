#pragma once
// Draws the interface over the 3D view: every root canvas in rising sort order, its elements
// in hierarchy order (parents under their children), then the immediate-mode GUI labels.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/Painter2D.h"
#include "engine/render/Renderer.h"

namespace engine {

class Engine;
class Scene;
class Gui;
class Object;
class Image;
class Text;
class Canvas;
class GlResources;
struct UiRect;

class CanvasPainter {
public:
    CanvasPainter(Engine& engine, GlResources& resources) : engine_(engine), resources_(resources) {}
    bool init(bool gles, std::string& error);
    void draw(Scene& scene, const Gui& gui, int width, int height, FrameStats& stats);

    // The font of a content path at a pixel size; nullptr when the file cannot be read.
    const FontAtlas* font(const std::string& path, int pixelSize);

private:
    void drawTree(Object& object);
    void drawImage(const Image& image);
    void drawText(const Text& text);
    // Lines of `text` inside a rectangle: alignment -1 left, 0 centre, 1 right; vertically
    // centred, or from the top when `fromTop`.
    void drawString(const std::string& text, const FontAtlas& font, const UiRect& rect, int alignment, bool fromTop, const Vec4& color);

    Engine& engine_;
    GlResources& resources_;
    Painter2D painter_;
    std::vector<Canvas*> canvases_;
    std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>, std::less<>> fontFiles_;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontAtlas>> atlases_;
};

} // namespace engine

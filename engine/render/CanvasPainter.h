#pragma once
// Internal to engine/render: only its own files include this.
// Draws the interface over the 3D view: every root canvas in rising sort order, its elements
// in hierarchy order (parents under their children), then the immediate-mode GUI labels.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/FontLibrary.h"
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
class MiniMap;
class MiniMapIcon;
struct UiRect;

class CanvasPainter {
public:
    CanvasPainter(Engine& engine, GlResources& resources);
    ~CanvasPainter();
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;
    bool init(bool gles, std::string& error);
    void draw(Scene& scene, const Gui& gui, int width, int height, FrameStats& stats);

    // The font of a content path at a pixel size; nullptr when the file cannot be read.
    const FontAtlas* font(std::string_view path, int pixelSize);

private:
    void drawImage(const Image& image);
    // The mini-map's picture is drawn into its own texture when it is due (a few times a
    // second) and shown from there every frame.
    void refreshMiniMap(const MiniMap& map, FrameStats& stats);
    void paintMiniMap(const MiniMap& map, int width, int height);
    void paintMapRoad(const MiniMap& map, const Vec2& size);
    void paintMapIcon(const MiniMapIcon& icon, const Vec2& c, float heading, const Vec4& back);
    void paintMapFrame(const Vec2& size);
    void drawMiniMap(const MiniMap& map);
    void drawText(const Text& text);
    void drawFocus(const Object& element);
    // Lines of `text` inside a rectangle: alignment -1 left, 0 centre, 1 right; vertically
    // centred, or from the top when `fromTop`.
    void drawString(std::string_view text, const FontAtlas& font, const UiRect& rect, int alignment, bool fromTop, const Vec4& color);

    Engine& engine_;
    GlResources& resources_;
    Painter2D painter_;
    FontLibrary fonts_;
    struct MapPicture {
        const MiniMap* map = nullptr;
        GLuint fbo = 0, texture = 0;
        int width = 0, height = 0;
        double drawnAt = -1e9; // real time
    } mapPicture_;
    std::vector<MiniMapIcon*> mapIcons_;
};

} // namespace engine

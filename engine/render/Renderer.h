#pragma once
#include <string>

namespace engine {

class Scene;
class Gui;

// What one drawn frame cost.
struct FrameStats {
    int drawCalls = 0;       // every draw call of the frame, shadows and interface included
    int shadowDrawCalls = 0;
    int stillShadowRedraws = 0; // 1 on a frame whose still casters' shadow was drawn anew
    int triangles = 0;       // of the 3D view, shadows not counted
};

// Draws a frame: cameras, then the canvas, then the immediate-mode GUI labels.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(Scene& scene, Gui& gui) = 0;
    virtual void applyQuality(int level) {}
    // Draws the scene as it stands and writes the picture to a PNG file.
    virtual bool writeScreenshot(Scene& scene, Gui& gui, const std::string& file, std::string& error) {
        error = "this renderer cannot take screenshots";
        return false;
    }
    virtual FrameStats lastFrameStats() const { return {}; }
};

} // namespace engine

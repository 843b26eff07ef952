#pragma once
namespace engine {

class Scene;
class Gui;

// Draws a frame: cameras, then the canvas, then the immediate-mode GUI labels.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(Scene& scene, Gui& gui) = 0;
    virtual void applyQuality(int level) {}
};

} // namespace engine

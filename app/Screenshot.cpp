#include "Product.h"
#include "Runner.h"

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

namespace app {

namespace {

// Headless pictures: a GL context on SDL's offscreen driver (Mesa's software renderer), and
// a renderer that draws only when a screenshot is asked for, so the run stays fast.
class OffscreenRenderer : public engine::Renderer {
public:
    OffscreenRenderer(std::unique_ptr<engine::Window> window, std::unique_ptr<engine::GlRenderer> renderer)
        : window_(std::move(window)), renderer_(std::move(renderer)) {
        renderer_->setDrawEveryFrame(false);
    }
    ~OffscreenRenderer() override { renderer_.reset(); } // before its context goes

    void render(engine::Scene& scene, engine::Gui& gui) override { renderer_->render(scene, gui); }
    void applyQuality(int level) override { renderer_->applyQuality(level); }
    bool writeScreenshot(engine::Scene& scene, engine::Gui& gui, const std::string& file, std::string& error) override {
        return renderer_->writeScreenshot(scene, gui, file, error);
    }
    engine::FrameStats lastFrameStats() const override { return renderer_->lastFrameStats(); }

private:
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::GlRenderer> renderer_;
};

} // namespace

bool attachOffscreenRenderer(engine::Engine& engine, const Options& options, std::string& error) {
    engine::WindowOptions wo;
    wo.title = product::windowTitle;
    wo.width = options.width;
    wo.height = options.height;
    wo.gles = options.gles;
    wo.offscreen = true;
    wo.vsync = false;
    auto window = engine::Window::open(wo, error);
    if (!window) return false;
    // The picture has exactly the size asked for.
    engine.setScreenSize(options.width, options.height);
    auto renderer = engine::GlRenderer::create(engine, window->gles(), error);
    if (!renderer) return false;
    engine.setRenderer(std::make_unique<OffscreenRenderer>(std::move(window), std::move(renderer)));
    return true;
}

bool writeScreenshot(engine::Engine& engine, const std::string& file, std::string& error) {
    if (!engine.renderer()) {
        error = "no picture to write: nothing draws in this run";
        return false;
    }
    if (!engine.hasScene()) {
        error = "no picture to write: no scene is open";
        return false;
    }
    return engine.renderer()->writeScreenshot(engine.scene(), engine.gui(), file, error);
}

} // namespace app

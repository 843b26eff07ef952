#include "Product.h"
#include "Runner.h"
#include "Reports.h"

#include <SDL.h>

#include "engine/audio/DeviceAudio.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Window.h"
#include "engine/render/Gl.h"
#include "engine/render/GlRenderer.h"

namespace app {

int runWindowed(const Options& options) {
    // Started from a desktop menu, nobody reads standard error: problems show in a box too,
    // and the run's log is kept for a bug report.
    showMessageBoxes(true);
    if (!startRunLog()) std::fprintf(stderr, "pedalrush: cannot keep the run's log in %s\n", stateDir().c_str());
    engine::WindowOptions wo;
    wo.title = product::windowTitle;
    wo.width = options.width;
    wo.height = options.height;
    wo.gles = options.gles;
    std::string error;
    auto window = engine::Window::open(wo, error);
    if (!window) {
        return fatal(error, 1);
    }
    Session session(options);
    engine::Engine& e = session.engine();
    engine::SdlInput input(e.input());
    window->attach(e, &input);
    auto renderer = engine::GlRenderer::create(e, window->gles(), error);
    if (!renderer) {
        return fatal("cannot draw: " + error, 1);
    }
    e.setRenderer(std::move(renderer));
    // A software rasteriser is bound by pixels: start it at the lightest quality level, which
    // keeps a ride near 60 frames a second there. The menu's quality buttons still switch it.
    const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string deviceName = device ? device : "";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"})
        if (deviceName.find(soft) != std::string::npos) {
            e.setQualityLevel(0);
            std::fprintf(stderr, "pedalrush: drawing in software (%s): quality level 0\n", deviceName.c_str());
            break;
        }
    // The store links open in the platform's browser; a refusal is the menu's to log.
    e.openUrl = [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; };
    // Sound from the first scene on; a machine without a device plays on silently.
    std::string silence;
    e.setAudio(engine::createDeviceAudio(&silence));
    if (!silence.empty()) std::fprintf(stderr, "pedalrush: no sound: %s\n", silence.c_str());
    if (int rc = session.prepare(); rc != 0) {
        e.setRenderer(nullptr);
        return rc;
    }
    // The window as the player left it: its size (unless the command line says one) and mode.
    engine::Preferences& prefs = e.preferences();
    if (!options.sizeGiven) {
        const int w = prefs.getInt(engine::Window::widthKey, 0), h = prefs.getInt(engine::Window::heightKey, 0);
        if (w >= 640 && h >= 360 && w <= 8192 && h <= 8192) window->resize(w, h);
    }
    window->setFullscreen(prefs.getBool(engine::Window::fullscreenKey, false));
    e.setWindowMode = [&window, &prefs](bool fullscreen, int width, int height) {
        prefs.set(engine::Window::fullscreenKey, fullscreen);
        prefs.set(engine::Window::widthKey, width);
        prefs.set(engine::Window::heightKey, height);
        if (!fullscreen) window->setFullscreen(false);
        window->resize(width, height);
        window->setFullscreen(fullscreen);
    };
    // Mappings for controllers SDL does not know, from the player's own file beside the preferences.
    if (!prefs.folder().empty()) {
        std::string note;
        engine::SdlInput::addMappingsFrom(prefs.folder() / engine::SdlInput::mappingsFile, note);
        if (!note.empty()) std::fprintf(stderr, "pedalrush: %s\n", note.c_str());
    }

    engine::FramePacer pacer(options.fps);
    while (!session.finished()) {
        const double dt = session.frameTime(pacer.tick());
        session.frame(dt, [&] { window->pumpEvents(); });
        // The last frame stays in the back buffer until the screenshot has been read from it.
        if (session.finished()) break;
        window->swap();
        pacer.wait();
    }
    const int rc = session.finish();
    // The renderer's GL objects go while their context still exists.
    e.setRenderer(nullptr);
    return rc;
}

} // namespace app

// The game in a browser page (the WebAssembly build of scripts/web, docs/web.md). The page's
// canvas is the window; the browser calls each frame when it is ready to show one
// (emscripten_set_main_loop), so there is no loop of ours and no pacing. The page's address
// carries the command line (web/pre.js turns "?scene=1&level=1" into "--scene 1 --level 1").
// With --headless the clock is the headless runner's (whole frames of 1/fps) while the canvas
// still shows every frame: a browser test rides exactly as the headless tests do.
#ifdef __EMSCRIPTEN__

#include "Reports.h"
#include "Runner.h"

#include <cstdlib>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include "engine/audio/DeviceAudio.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

namespace app {

namespace {

struct BrowserRun {
    Options options;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::SdlInput> input;
    std::unique_ptr<Session> session;
    double lastFrame = -1.0;
};

// WebGL names itself "WebKit WebGL"; the device underneath is told by a debugging extension
// (Chromium's software rasteriser is "... SwiftShader ..."). Empty when the browser keeps it.
EM_JS(char*, webglDevice, (), {
    var gl = typeof GLctx !== "undefined" ? GLctx : null;
    var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
    return stringToNewUTF8(name || "");
});

// The page hears how the game ended (web/pre.js keeps it for the tests and says so on screen).
void tellPage(int status) {
    EM_ASM({ if (Module["onGameEnd"]) Module["onGameEnd"]($0); }, status);
}

void browserFrame(void* arg) {
    BrowserRun& run = *static_cast<BrowserRun*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    const double nominal = 1.0 / run.options.fps;
    const double measured = run.lastFrame < 0 ? nominal : now - run.lastFrame;
    run.lastFrame = now;
    Session& session = *run.session;
    session.frame(session.frameTime(run.options.headless ? nominal : measured), [&] { run.window->pumpEvents(); });
    if (!session.finished()) return;
    // The last frame stays on the canvas: the browser shows what was drawn and nothing after.
    emscripten_cancel_main_loop();
    const int status = session.finish();
    tellPage(status);
}

} // namespace

int runBrowser(const Options& options) {
    // Lives as long as the page: the browser calls its frames after main has returned.
    auto* run = new BrowserRun();
    run->options = options;
    Options& o = run->options;
    // As the headless runner: a virtual clock without an end of its own stops after ten seconds.
    if (o.headless && !o.seconds && o.replay.empty()) o.seconds = 10.0;
    // A picture of the page is the browser's to take (its DevTools or the player's own tools).
    if (!o.screenshot.empty()) {
        std::fprintf(stderr, "pedalrush: --screenshot is not for the browser: the page shows the last frame\n");
        o.screenshot.clear();
    }
    engine::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    // WebGL 2 is OpenGL ES 3.0: the renderer's ES shaders.
    wo.gles = true;
    std::string error;
    run->window = engine::Window::open(wo, error);
    if (!run->window) {
        tellPage(fatal(error, 1));
        return 1;
    }
    run->session = std::make_unique<Session>(o);
    engine::Engine& e = run->session->engine();
    run->input = std::make_unique<engine::SdlInput>(e.input());
    run->window->attach(e, run->input.get());
    auto renderer = engine::GlRenderer::create(e, true, error);
    if (!renderer) {
        tellPage(fatal("cannot draw: " + error, 1));
        return 1;
    }
    e.setRenderer(std::move(renderer));
    // The browser's software rasteriser, as the desktop's, starts at the lightest quality.
    char* device = webglDevice();
    if (std::string(device).find("SwiftShader") != std::string::npos) {
        e.setQualityLevel(0);
        std::fprintf(stderr, "pedalrush: drawing in software (%s): quality level 0\n", device);
    }
    std::free(device);
    e.openUrl = [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; };
    // Web Audio through emscripten's OpenAL: the browser holds it silent until the player's
    // first click, touch or key, which resumes it (emscripten's OpenAL and web/pre.js listen).
    std::string silence;
    e.setAudio(engine::createDeviceAudio(&silence));
    if (!silence.empty()) std::fprintf(stderr, "pedalrush: no sound: %s\n", silence.c_str());
    if (int rc = run->session->prepare(); rc != 0) {
        tellPage(rc);
        return rc;
    }
    // The page's canvas fills the browser's window and follows it (SDL sizes a resizable
    // window to its canvas's CSS size): the settings' window sizes leave it be, full screen
    // asks the browser (from the click on the button, as browsers require).
    e.setWindowMode = [window = run->window.get()](bool fullscreen, int, int) { window->setFullscreen(fullscreen); };
    emscripten_set_main_loop_arg(browserFrame, run, 0, false);
    return 0;
}

} // namespace app

#endif

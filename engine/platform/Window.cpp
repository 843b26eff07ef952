/*
 * Opens the SDL window with its GL context, keeps its sizes, focus and full-screen state up to
 * date, and drains SDL's event queue. open() comes first; attach() then names the engine and input
 * that receive size changes, pauses and passed-on events, and until then those steps are skipped.
 * Resizes, mode switches and size events all meet in sizeChanged(), while focus and visibility
 * events meet in updatePause().
 */
#include "engine/platform/Window.h"

#include "engine/runtime/Engine.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Preferences.h"

namespace engine {

namespace {

SDL_GLContext makeContext(SDL_Window* w, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(w);
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    // The offscreen driver is picked before SDL starts; an explicit SDL_VIDEODRIVER still wins.
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL's video: ") + SDL_GetError();
        return nullptr;
    }
    // From here an early return destroys win, and the destructor releases what has been made so
    // far. Before this point no Window exists, so video that did not start is not shut down.
    std::unique_ptr<Window> win(new Window());
    win->offscreen_ = o.offscreen;
    // Gamepads are welcome but not needed: without the subsystem the keyboard and pointer still play.
    win->controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // SDL uses these attributes when it creates the window, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.offscreen) flags |= SDL_WINDOW_HIDDEN;
    win->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!o.gles) win->context_ = makeContext(win->window_, false);
    // This also serves o.gles: the desktop attempt was skipped, context_ is still null, and ES is
    // the first try rather than the fallback.
    if (!win->context_) {
        win->context_ = makeContext(win->window_, true);
        win->gles_ = true;
    }
    if (!win->context_) {
        error = std::string(o.gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    // Vsync where the driver honours it; the loop keeps its own cap for where it does not.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    win->sizeChanged();
    return win;
}

// The context goes before the window it was made for, and video is shut down last because both of
// those calls need it running.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sizeChanged();
}

void Window::toggleFullscreen() {
    setFullscreen(!fullscreen());
    // Asks SDL again instead of storing the wish, so a refused switch is remembered as the mode
    // really in force.
    if (engine_) engine_->preferences().set(fullscreenKey, fullscreen());
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    sizeChanged();
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::attach(Engine& engine, SdlInput* input) {
    engine_ = &engine;
    input_ = input;
    sizeChanged();
}

void Window::sizeChanged() {
    SDL_GetWindowSize(window_, &w_, &h_);
    SDL_GL_GetDrawableSize(window_, &pixelW_, &pixelH_);
    // Without a usable pixel size the window's own units stand in, as if one unit were one pixel.
    if (pixelW_ <= 0 || pixelH_ <= 0) {
        pixelW_ = w_;
        pixelH_ = h_;
    }
    if (engine_) engine_->setScreenSize(pixelW_, pixelH_);
    if (input_) input_->setScreen(w_, h_, pixelW_, pixelH_);
}

// Either cause is enough to pause: a window restored without focus stays paused until the focus
// comes back too.
void Window::updatePause() {
    if (engine_) engine_->setApplicationPaused(!focused_ || minimized_);
}

void Window::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            if (engine_) engine_->quit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: sizeChanged(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; updatePause(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; updatePause(); break;
            case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; updatePause(); break;
            // A window out of sight (a browser's tab in the background) is as one minimised.
            case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; updatePause(); break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; updatePause(); break;
            default: break;
            }
            // The input hears of focus loss too: it lets go of everything held.
            if (input_) input_->handle(e);
            continue;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            // Holding F11 sends repeats; they are swallowed so the mode flips once per press. The
            // key's release is not caught here and goes on to the input.
            if (!e.key.repeat) toggleFullscreen();
            continue;
        }
        if (input_) input_->handle(e);
    }
}

} // namespace engine

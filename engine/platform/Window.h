#pragma once
// The game's window and its GL context (OpenGL 3.3 core, else OpenGL ES 3.0), or the same
// without a screen through SDL's offscreen driver, for pictures taken in headless runs.
// The window pumps SDL's events: it handles its own (size, focus, minimise, close, F11)
// and gives every other event to the input.
#include <memory>
#include <string>

#include <SDL.h>

namespace engine {

class Engine;
class SdlInput;

struct WindowOptions {
    std::string title; // the caption, the application's
    int width = 1280;
    int height = 720;
    bool offscreen = false;
    bool vsync = true;
    bool gles = false; // only an OpenGL ES 3.0 context (else OpenGL 3.3 core, ES as the fallback)
};

class Window {
public:
    // The preferences the window keeps (engine/platform/Preferences.h): full screen or not,
    // and the windowed size.
    static constexpr const char* fullscreenKey = "fullscreen";
    static constexpr const char* widthKey = "windowWidth";
    static constexpr const char* heightKey = "windowHeight";

    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool gles() const { return gles_; }
    bool offscreen() const { return offscreen_; }
    // The drawing surface in pixels, and the window in SDL's units (they differ on dense screens).
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }
    int width() const { return w_; }
    int height() const { return h_; }

    bool fullscreen() const;
    void setFullscreen(bool on);
    // F11: the other mode, remembered in the attached engine's preferences.
    void toggleFullscreen();
    void resize(int width, int height);
    void swap();

    // Makes the engine's screen size and the input's mapping follow the window.
    void attach(Engine& engine, SdlInput* input);
    // All pending events: the window's own here, the rest to the input given to attach().
    void pumpEvents();

private:
    Window() = default;
    void sizeChanged();
    void updatePause();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Engine* engine_ = nullptr;
    SdlInput* input_ = nullptr;
    bool gles_ = false;
    bool offscreen_ = false;
    bool controllers_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    int w_ = 0, h_ = 0, pixelW_ = 0, pixelH_ = 0;
};

} // namespace engine

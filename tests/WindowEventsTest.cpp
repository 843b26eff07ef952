// The window's own events, through SDL's queue as a desktop would send them: focus loss and
// minimising pause the application (its sound and the behaviours' pause hook), coming back
// resumes it, closing asks the engine to quit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

class PauseProbe : public Behaviour {
public:
    std::vector<bool> heard;
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

ENGINE_REGISTER(PauseProbe, "WindowPauseProbe") {}

void push(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
}

} // namespace

TEST(WindowEvents, FocusAndMinimisePauseTheApplicationAndCloseQuits) {
    WindowOptions wo;
    wo.width = 64;
    wo.height = 48;
    wo.offscreen = true;
    std::string error;
    auto window = Window::open(wo, error);
    ASSERT_TRUE(window) << error;
    Engine e{EngineOptions{false, 64, 48}};
    e.openEmptyScene();
    auto& probe = e.scene().createObject("Probe").addComponent<PauseProbe>();
    e.frame(1 / 60.0f);
    window->attach(e, nullptr);
    EXPECT_EQ(e.screenWidth(), window->pixelWidth());

    struct Step { Uint8 event; bool paused; };
    // Minimised while unfocused stays paused until both are undone.
    const Step steps[] = {{SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_MINIMIZED, true},
                          {SDL_WINDOWEVENT_FOCUS_GAINED, true}, {SDL_WINDOWEVENT_RESTORED, false},
                          {SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT_MAXIMIZED, false}};
    for (const Step& s : steps) {
        push(s.event);
        window->pumpEvents();
        EXPECT_EQ(e.audio().paused(), s.paused) << int(s.event);
    }
    // The behaviours hear each change once.
    EXPECT_EQ(probe.heard, (std::vector<bool>{true, false, true, false}));

    EXPECT_FALSE(e.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->pumpEvents();
    EXPECT_TRUE(e.quitRequested());
}

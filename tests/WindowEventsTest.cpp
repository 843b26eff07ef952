// The window's own events, through SDL's queue as a desktop would send them: focus loss and
// minimising pause the application (its sound and the behaviours' pause hook), coming back
// resumes it, closing asks the engine to quit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Window.h"
#include "TestSupport.h"
#include "game/state/Constants.h"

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

// A ride whose window loses the focus stops behind the pause panel and stays there when the
// focus comes back; the clock does not run on behind another window.
TEST(WindowEvents, LosingTheFocusInARideOpensThePausePanel) {
    WindowOptions wo;
    wo.width = 64;
    wo.height = 48;
    wo.offscreen = true;
    std::string error;
    auto window = Window::open(wo, error);
    ASSERT_TRUE(window) << error;
    game::Constants::resetToLaunch();
    game::Constants::currentlevel = 1;
    Engine e{EngineOptions{false, 64, 48}};
    e.content().setBase(testing_support::gameContent());
    e.openScene(1);
    for (int i = 0; i < 30; ++i) e.frame(1 / 60.0f);
    window->attach(e, nullptr);
    const float before = game::Constants::leveltime[0];
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    window->pumpEvents();
    for (int i = 0; i < 60; ++i) e.frame(1 / 60.0f);
    EXPECT_EQ(e.time().timeScale, 0.0f);
    EXPECT_NE(e.scene().find("PauseMenu(Clone)"), nullptr);
    EXPECT_FLOAT_EQ(game::Constants::leveltime[0], before);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->pumpEvents();
    for (int i = 0; i < 10; ++i) e.frame(1 / 60.0f);
    EXPECT_EQ(e.time().timeScale, 0.0f) << "the player resumes, not the window";
    // Only one panel, however often the focus goes.
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    window->pumpEvents();
    e.frame(1 / 60.0f);
    int panels = 0;
    for (Object* o : e.scene().objects()) panels += !o->destroyed() && o->name() == "PauseMenu(Clone)";
    EXPECT_EQ(panels, 1);
}

// A game controller on the desktop: the stick steers as far as it is pushed past its dead
// zone, the keys still steer in full, and the player's own controller mappings file is read.
#include <gtest/gtest.h>

#include <SDL.h>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/kits/InputKit.h"
#include "game/bike/controlHub.h"
#include "game/bike/pedalControls.h"
#include "game/input/ControlBindings.h"
#include "game/input/DesktopControls.h"
#include "game/state/Constants.h"

using namespace engine;
using testing_support::TempDir;

TEST(DesktopInput, TheStickPastItsDeadZoneHoldsTheBarsThatFarRound) {
    struct Case { float stick; int key; float steering; };
    // Inside the dead zone nothing; half-way past it, half lock; the edge, full lock; a
    // steering key held with the stick wins in full.
    const Case cases[] = {{0.15f, 0, 0.0f}, {0.6f, 0, 0.5f}, {-0.6f, 0, -0.5f}, {1.0f, 0, 1.0f}, {0.6f, 'd', 1.0f}};
    for (const Case& c : cases) {
        game::Constants::resetToLaunch();
        game::Constants::currentlevel = 1;
        Engine e{EngineOptions{true, 1280, 720}};
        e.content().setBase(testing_support::gameContent());
        e.openScene(1);
        e.frame(1 / 60.0f);
        e.beginFrame(1 / 60.0f);
        e.input().gamepadConnected(true);
        e.input().gamepadAxis(GamepadAxis::LeftX, c.stick);
        if (c.key) e.input().keyEvent(c.key, true);
        e.runFrame();
        for (int i = 0; i < 60; ++i) e.frame(1 / 60.0f); // a second: the ramp has long reached its end
        const auto* hub = e.scene().find("gameScenario")->getComponent<game::controlHub>();
        EXPECT_NEAR(hub->Horizontal, c.steering, 0.02f) << "stick " << c.stick << " key " << c.key;
        EXPECT_EQ(game::Constants::steerright, c.steering > 0.0f) << c.stick;
        EXPECT_EQ(game::Constants::steerleft, c.steering < 0.0f) << c.stick;
    }
    EXPECT_FLOAT_EQ(game::DesktopControls::stickSteer(0.2f), 0.0f);
    EXPECT_FLOAT_EQ(game::DesktopControls::stickSteer(-0.2f - 0.8f * 0.25f), -0.25f);
}

TEST(DesktopInput, ThePlayersControllerMappingsFileIsRead) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    TempDir dir;
    std::string note;
    EXPECT_EQ(SdlInput::addMappingsFrom(dir.path() / SdlInput::mappingsFile, note), 0);
    EXPECT_TRUE(note.empty()) << "no file, no news: " << note;
    const char* guid = "03000000aaaa0000bbbb000000000000";
    dir.write(SdlInput::mappingsFile, std::string("# a pad of the player's own\n") + guid +
                                          ",Garage Pad,a:b0,b:b1,x:b2,y:b3,start:b7,leftx:a0,lefty:a1,platform:Linux,\n");
    EXPECT_EQ(SdlInput::addMappingsFrom(dir.path() / SdlInput::mappingsFile, note), 1);
    EXPECT_NE(note.find((dir.path() / SdlInput::mappingsFile).string()), std::string::npos) << note;
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Garage Pad"), std::string::npos);
    SDL_free(mapping);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A stunt rebound during a ride (the settings over the pause panel): the HUD's stunt button
// presses the new key at once, and the pedals hear it.
TEST(DesktopInput, TheHudsStuntButtonsFollowAStuntRebound) {
    game::Constants::resetToLaunch();
    game::Constants::currentlevel = 1;
    Engine e{EngineOptions{true, 1280, 720}};
    e.content().setBase(testing_support::gameContent());
    e.openScene(1);
    e.frame(1 / 60.0f);
    auto hopButton = [&]() -> KitKeyButton* {
        for (Object* o : e.scene().objects())
            if (auto* k = o->getComponent<KitKeyButton>(); k && (k->keyCode == ' ' || k->keyCode == 'h')) return k;
        return nullptr;
    };
    ASSERT_NE(hopButton(), nullptr);
    EXPECT_EQ(hopButton()->keyCode, ' ');
    std::string why;
    ASSERT_TRUE(game::ControlBindings::active().bindKey(game::RideAction::BunnyHop, 0, 'h', why)) << why;
    e.frame(1 / 60.0f);
    EXPECT_EQ(hopButton()->keyCode, 'h');
    EXPECT_EQ(game::ControlBindings::stuntKey(game::pedalControls::keyBunnyHop), 'h');
    game::ControlBindings::active() = game::ControlBindings::defaults();
    e.frame(1 / 60.0f);
    EXPECT_EQ(hopButton()->keyCode, ' ');
}

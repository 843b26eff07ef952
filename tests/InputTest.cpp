// Input as the frame sees it: touches and their phases, the pointer, keys, SDL's events,
// the input kit and the desktop controls.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/SdlInput.h"
#include "engine/kits/InputKit.h"
#include "game/input/DesktopControls.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

// beginFrame moves the phases on and touchEvent sets them within a frame, so each expectation
// below depends on which frame its event fell in.
TEST(Touches, PhasesRunFromBeganThroughStationaryToEndedAndThenLeave) {
    Input in;
    in.beginFrame(0.02f);
    in.touchEvent(4, TouchPhase::Began, {10, 10});
    in.touchEvent(4, TouchPhase::Moved, {12, 10}); // still reads as began in its first frame
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.beginFrame(0.02f);
    // No event came for the finger in this frame. A touch that is down and silent reads as
    // stationary.
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    in.touchEvent(4, TouchPhase::Moved, {20, 15});
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    // The delta counts from (12, 10), where the move in the first frame left the finger: (20 - 12,
    // 15 - 10) = (8, 5). That move kept the phase at began but still updated the position.
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(8, 5));
    in.beginFrame(0.02f);
    in.touchEvent(4, TouchPhase::Ended, {20, 15});
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    in.touchEvent(9, TouchPhase::Moved, {1, 1}); // never went down: ignored
    // The ended touch still counts in the frame it ended, so the game can see the end. It leaves
    // at the next beginFrame.
    EXPECT_EQ(in.touchCount(), 1);
    in.beginFrame(0.02f);
    EXPECT_EQ(in.touchCount(), 0);
}

// The finger that goes down first owns the pointer until it lifts. Other fingers and the mouse
// must not move or release it.
TEST(Touches, TheFirstFingerDrivesThePointerAndALaterOneDoesNot) {
    Input in;
    in.beginFrame(0.02f);
    in.touchEvent(1, TouchPhase::Began, {100, 100});
    in.touchEvent(2, TouchPhase::Began, {500, 300});
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), Vec2(100, 100));
    in.pointerButton(0, false, {0, 0}); // a mouse while a finger drives the pointer changes nothing
    EXPECT_TRUE(in.mouseButton(0));
    in.beginFrame(0.02f);
    in.touchEvent(2, TouchPhase::Moved, {510, 300});
    // The second finger moved just before, to (510, 300), yet the pointer follows the first: from
    // (100, 100) to (130, 90), a delta of (30, -10).
    in.touchEvent(1, TouchPhase::Moved, {130, 90});
    EXPECT_EQ(in.mousePosition(), Vec2(130, 90));
    EXPECT_EQ(in.pointerDelta(), Vec2(30, -10));
    in.touchEvent(1, TouchPhase::Ended, {130, 90});
    EXPECT_FALSE(in.mouseButton(0));
    EXPECT_TRUE(in.mouseButtonUp(0));
    // One event per finger action, in order; the pointer does not add copies.
    std::vector<std::pair<int, PointerPhase>> seen;
    // The list starts anew each frame, so the two presses of the first frame are gone. The second
    // finger's move comes first because it was fed first.
    for (const PointerInput& e : in.pointerEvents()) seen.push_back({e.pointerId, e.phase});
    EXPECT_EQ(seen, (std::vector<std::pair<int, PointerPhase>>{{2, PointerPhase::Move}, {1, PointerPhase::Move}, {1, PointerPhase::Up}}));
}

// keyDown and keyUp mark the frame of the change, while key stays true for as long as the key is
// held.
TEST(Keys, DownHeldAndUpEachLastTheirFrame) {
    Input in;
    in.beginFrame(0.02f);
    in.keyEvent('w', true);
    EXPECT_TRUE(in.keyDown('w') && in.key('w') && !in.keyUp('w'));
    in.beginFrame(0.02f);
    in.keyEvent('w', true); // a second down while held is no new press
    EXPECT_TRUE(!in.keyDown('w') && in.key('w'));
    in.beginFrame(0.02f);
    in.keyEvent('w', false);
    // In the release frame the key already reads as not held, so code that asks key() stops at
    // once.
    EXPECT_TRUE(in.keyUp('w') && !in.key('w'));
    in.beginFrame(0.02f);
    EXPECT_FALSE(in.keyUp('w'));
}

// Printable keys keep their character codes, such as 50 for the digit 2, and the others use the
// game's own key constants. A key the game has no number for gives 0.
TEST(SdlEvents, KeysAreNumberedAsTheGameNumbersThem) {
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_SPACE, 32}, {SDLK_2, 50}, {SDLK_SLASH, 47}, {SDLK_n, 110}, {SDLK_b, 98}, {SDLK_m, 109},
        {SDLK_UP, key::UpArrow}, {SDLK_LEFT, key::LeftArrow}, {SDLK_LSHIFT, key::LeftShift},
        {SDLK_ESCAPE, key::Escape}, {SDLK_F11, key::F11}, {SDLK_KP_5, key::Keypad0 + 5}, {SDLK_CAPSLOCK, 0}};
    for (auto [sdl, ours] : cases) EXPECT_EQ(SdlInput::keyCode(sdl), ours) << SDL_GetKeyName(sdl);
}

// SDL reports mouse positions in window points from the top left, while the game wants pixels from
// the bottom left.
TEST(SdlEvents, BecomePixelsFromTheBottomLeftWithoutDoubles) {
    Input in;
    SdlInput sdl(in);
    sdl.setScreen(640, 360, 1280, 720); // a high-density screen: two pixels a point
    in.beginFrame(0.02f);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 0;
    e.button.y = 0; // top left
    EXPECT_TRUE(sdl.handle(e));
    // Point (0, 0) covers two by two pixels and is mapped to its middle: (0 + 0.5) * 2 = 1 across,
    // and 720 - 1 = 719 up.
    EXPECT_EQ(in.mousePosition(), Vec2(1, 719));
    e.button.which = SDL_TOUCH_MOUSEID; // SDL's copy of a finger: the finger itself counts
    e.type = SDL_MOUSEBUTTONUP;
    sdl.handle(e);
    EXPECT_TRUE(in.mouseButton(0));

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    sdl.handle(f);
    ASSERT_EQ(in.touchCount(), 1);
    // Finger positions come as fractions of the window, counted from the top: 0.25 * 1280 = 320
    // and (1 - 0.75) * 720 = 180.
    EXPECT_EQ(in.touch(0).position, Vec2(320, 180));

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    sdl.handle(k);
    // A new frame clears the first press. Without it keyDown(32) would still be true and the
    // repeat could not be judged.
    in.beginFrame(0.02f);
    k.key.repeat = 1; // a held key repeating is no new press
    sdl.handle(k);
    EXPECT_FALSE(in.keyDown(32));
    EXPECT_TRUE(in.key(32));

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The mouse button, the finger and the space bar are all down here. Losing focus has to let go
    // of each, since their releases may go to another window, and the touch ends as canceled
    // rather than ended.
    EXPECT_FALSE(sdl.handle(w));
    EXPECT_FALSE(in.key(32));
    EXPECT_FALSE(in.mouseButton(0));
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
}

// InputKit is called without an engine and reads the one running, so its answers change with that
// engine's frames.
TEST(InputKit, ReadsKeysAndThePointerAxisOfTheRunningEngine) {
    Engine engine;
    engine.openEmptyScene();
    engine.beginFrame(0.02f);
    // Gives the pointer a known starting place, so the next frame's movement can be worked out.
    engine.input().pointerMove({100, 100});
    engine.runFrame();
    engine.beginFrame(0.02f);
    engine.input().pointerMove({130, 90});
    engine.input().keyEvent(50, true);
    // The axis is a tenth of the movement in pixels: 30 px across gives 3, and 10 px down gives
    // -1.
    EXPECT_FLOAT_EQ(InputKit::getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(InputKit::getAxis("Mouse Y"), -1.0f);
    EXPECT_EQ(InputKit::getAxis("Jump"), 0.0f);
    EXPECT_TRUE(InputKit::getKeyDown(50));
    engine.runFrame();
    engine.beginFrame(0.02f);
    EXPECT_FALSE(InputKit::getKeyDown(50));
    EXPECT_TRUE(InputKit::getKey(50));
    EXPECT_EQ(InputKit::getAxis("Mouse X"), 0.0f);

    // An on-screen key presses the same key for the kit, and lets go when hidden.
    Object& b = engine.scene().createObject("hop");
    KitKeyButton& key = b.addComponent<KitKeyButton>();
    key.keyCode = 32;
    key.KeyDown();
    EXPECT_TRUE(InputKit::getKeyDown(32));
    // Hiding the object while its key is held must release the key, or it would stay down with no
    // button left to lift. The release shows in the same frame.
    b.setActive(false);
    EXPECT_TRUE(InputKit::getKeyUp(32));
}

namespace {

// Runs the desktop controls alone in an empty scene, with no HUD buttons writing the same flags.
class DesktopPlay : public ::testing::Test {
protected:
    // The flags are reset first because they are static and outlast each test's engine. The first
    // frame lets the controls start before a test feeds input.
    void SetUp() override {
        Constants::resetToLaunch();
        engine.openEmptyScene(1);
        engine.scene().createObject("Canvas").addComponent<game::DesktopControls>();
        engine.frame(0.02f);
    }
    // Runs one frame with the given input placed between its beginning and its update, where the
    // controls can see it.
    template <class F>
    void frame(F&& feed) {
        engine.beginFrame(0.02f);
        feed(engine.input());
        engine.runFrame();
    }
    Engine engine;
};

} // namespace

TEST_F(DesktopPlay, KeysAndThePadSetTheButtonsFlags) {
    struct Case { int key; bool* flag; };
    const Case cases[] = {{'w', &Constants::accel},          {key::UpArrow, &Constants::accel},
                          {'s', &Constants::brake},          {key::DownArrow, &Constants::brake},
                          {'a', &Constants::steerleft},      {key::LeftArrow, &Constants::steerleft},
                          {'d', &Constants::steerright},     {key::RightArrow, &Constants::steerright},
                          {key::LeftShift, &Constants::wheeling}, {key::RightShift, &Constants::wheeling}};
    // Each key is pressed and released before the next one, so when two keys share a flag, each
    // has to set and clear it by itself.
    for (const Case& c : cases) {
        frame([&](Input& in) { in.keyEvent(c.key, true); });
        EXPECT_TRUE(*c.flag) << c.key;
        frame([&](Input& in) { in.keyEvent(c.key, false); });
        EXPECT_FALSE(*c.flag) << c.key;
    }
    frame([](Input& in) { in.gamepadAxis(GamepadAxis::LeftX, -0.8f); in.gamepadAxis(GamepadAxis::RightTrigger, 1.0f); });
    EXPECT_TRUE(Constants::steerleft && Constants::accel);
    // An axis keeps its last value until a new one arrives. The stick at 0.1 is too near the
    // middle to steer, while the trigger, not mentioned in this frame, still holds the throttle.
    frame([](Input& in) { in.gamepadAxis(GamepadAxis::LeftX, 0.1f); });
    EXPECT_FALSE(Constants::steerleft);
    EXPECT_TRUE(Constants::accel);
}

// The controls may write a flag when a key changes but not on idle frames, since they share the
// flags with the on-screen buttons and would otherwise cut off a held thumb.
TEST_F(DesktopPlay, AnIdleKeyboardLeavesTheOnScreenButtonsFlagsAlone) {
    Constants::accel = true; // held on the screen
    for (int i = 0; i < 5; ++i) engine.frame(0.02f);
    EXPECT_TRUE(Constants::accel);
    frame([](Input& in) { in.keyEvent('w', true); });
    frame([](Input& in) { in.keyEvent('w', false); });
    EXPECT_FALSE(Constants::accel); // letting go of the key is a release, as on the screen
}

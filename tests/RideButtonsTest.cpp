// The ride HUD's buttons pressed as a player would: pointer and touch events at the
// buttons' screen positions, through the event system to the control flags.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Returns the scene JSON of a 100 by 100 button with its lower left corner at x, y. The events
// string is a list of word pairs, event then operation: "down steerleftdown up steerleftup" gives
// two entries, both calling inputcontrols on the HUD object.
std::string button(const std::string& name, float x, float y, const std::string& events) {
    std::string entries;
    std::istringstream words(events);
    // Takes two words per round and ends when a full pair can no longer be read.
    for (std::string e, op; words >> e >> op;) {
        // JSON allows no trailing comma, so the separator goes before each entry except the first.
        if (!entries.empty()) entries += ", ";
        entries += R"({"event": ")" + e + R"(", "target": {"ref": "Canvas/Panel2/HUD"}, "behaviour": "inputcontrols", "op": ")" + op + R"("})";
    }
    // With anchors and pivot at 0 the position is that of the lower left corner: SteerRight at
    // 200, 0 covers x from 200 to 300, so the tests press it around x = 250.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "EventTrigger", "entries": [)" + entries + "]}]}";
}

// A HUD on a panel that also takes ray casts; buttons at 100 px squares, canvas at scale 1.
class RideButtons : public ::testing::Test {
protected:
    // Writes a scene and a pause menu into a temporary folder, then loads them as the game's
    // content. The files and the content base must be in place before openScene, and one frame is
    // run so that the components have started before the first press. Presses then travel from
    // Input through the event system to inputcontrols, which writes the static Constants the tests
    // read.
    void SetUp() override {
        Constants::resetToLaunch();
        dir.write("Scenes/1.json", R"({"objects": [
          {"name": "UIManager", "components": [{"type": "UIManager", "hudmenu": {"ref": "Canvas/Panel2/HUD"}}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "raycaster"}], "children": [
            {"name": "Panel2", "components": [{"type": "Image"}], "children": [
              {"name": "HUD", "components": [{"type": "inputcontrols", "speed": {"ref": "Canvas/Panel2/HUD/Speed"}}], "children": [
                )" + button("SteerLeft", 0, 0, "down steerleftdown up steerleftup") + ",\n" +
                 button("SteerRight", 200, 0, "down steerrightdown up steerrightup") + ",\n" +
                 button("Strip", 400, 0, "down swipeleftdown drag swipeleftdrag up swipeup") + ",\n" +
                 button("Accelerate", 1000, 0, "down Acceldown up Accelip") + ",\n" +
                 button("Pause", 1000, 600, "click Pause") + R"(,
                {"name": "Speed", "components": [{"type": "Text"}]}
              ]}]}]}]})");
        // A bare object is enough, because the pause test only looks for the instance by name.
        dir.write("Resources/Menus/PauseMenu.json", R"({"name": "PauseMenu"})");
        engine.content().setBase(dir.path());
        engine.openScene(1);
        engine.frame(0.02f);
    }
    // Feeds the input between beginFrame and runFrame, so that the events belong to the frame that
    // handles them.
    template <class F>
    void frame(F&& feed, float dt = 0.02f) {
        engine.beginFrame(dt);
        feed(engine.input());
        engine.runFrame();
    }
    // Rounds to whole frames of 0.02 s: 0.48 s gives int(24.5) = 24.
    void idle(float seconds) {
        for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) engine.frame(0.02f);
    }
    // Each call takes a frame of its own, so the release frame adds 0.02 s to any idle time
    // between press and release.
    void mouse(bool down, Vec2 p) { frame([&](Input& in) { in.pointerButton(0, down, p); }); }
    void moveTo(Vec2 p) { frame([&](Input& in) { in.pointerMove(p); }); }
    void finger(int id, TouchPhase ph, Vec2 p) { frame([&](Input& in) { in.touchEvent(id, ph, p); }); }
    // Declared before the engine and so destroyed after it: the folder outlives the engine that
    // loads content from it.
    TempDir dir;
    Engine engine;
};

} // namespace

// Delta is the press height minus the release height, so a downward stroke is positive: 90 - (-10)
// = 100. The starting power of 7 is a marker that shows whether the release has set a new one.
TEST_F(RideButtons, AStrokeDownTheSteerRightButtonSetsTheMotorPower) {
    Constants::bikespeed = 7.0f;
    mouse(true, {250, 90});
    EXPECT_TRUE(Constants::steerright);
    EXPECT_FLOAT_EQ(Constants::startpoint, 90.0f);
    idle(0.48f); // the release frame makes it half a second
    LogCapture log(engine);
    mouse(false, {250, -10}); // 100 px lower, off the button: the release still reaches it
    EXPECT_FALSE(Constants::steerright);
    EXPECT_FLOAT_EQ(Constants::delta, 100.0f);
    EXPECT_NEAR(Constants::timedelta, 0.5f, 1e-4);
    EXPECT_NEAR(Constants::bikespeed, 100.0f, 0.05f);
    EXPECT_EQ(log.count("delta100"), 1);
}

// The stroke is still recorded, with delta 0 for a release at 50 and -30 for one at 80, but the
// power keeps its 7 because neither is a downward stroke.
TEST_F(RideButtons, ReleasingSteerRightAtOrAboveThePressLeavesThePowerAlone) {
    for (float endY : {50.0f, 80.0f}) {
        Constants::bikespeed = 7.0f;
        mouse(true, {250, 50});
        idle(0.2f);
        mouse(false, {250, endY});
        EXPECT_FALSE(Constants::steerright);
        EXPECT_EQ(Constants::endpoint, endY);
        EXPECT_FLOAT_EQ(Constants::delta, 50.0f - endY);
        // Ten idle frames and the release frame make 11 times 0.02 s.
        EXPECT_NEAR(Constants::endtime - Constants::startime, 0.22f, 1e-4);
        EXPECT_EQ(Constants::timedelta, Constants::endtime - Constants::startime);
        EXPECT_EQ(Constants::bikespeed, 7.0f) << endY;
    }
}

// The stroke goes down by 50 px, which would otherwise count. It is the zero duration, with both
// events in one frame, that must keep the power as it was.
TEST_F(RideButtons, AStrokeWithinOneFrameLeavesThePowerAlone) {
    Constants::bikespeed = 7.0f;
    frame([](Input& in) {
        in.pointerButton(0, true, {250, 90});
        in.pointerButton(0, false, {250, 40});
    });
    EXPECT_EQ(Constants::timedelta, 0.0f);
    EXPECT_EQ(Constants::bikespeed, 7.0f);
}

// The side is judged against the touch-down point at x = 450, not against the previous move: going
// from 480 back to 470 is a move to the left, yet it steers right. Exactly 450 counts as right.
TEST_F(RideButtons, TheStripSteersTowardTheSideOfItsTouchDownPoint) {
    struct Case { float endX; bool left, right; };
    const Case cases[] = {{430, true, false}, {470, false, true}, {450, false, true}};
    for (const Case& c : cases) {
        // Starting from the opposite flags means that the drag has to set one side and clear the
        // other to pass.
        Constants::steerleft = !c.left; // the opposite of what the drag should leave
        Constants::steerright = !c.right;
        mouse(true, {450, 50});
        // Without this detour the last case, ending where it began, would not be a drag at all.
        moveTo({480, 50}); // past the drag threshold
        moveTo({c.endX, 50});
        EXPECT_EQ(Constants::steerleft, c.left) << c.endX;
        EXPECT_EQ(Constants::steerright, c.right) << c.endX;
        EXPECT_FLOAT_EQ(Constants::delta, 450 - c.endX);
        mouse(false, {c.endX, 50});
        EXPECT_FALSE(Constants::steerleft);
        EXPECT_FALSE(Constants::steerright);
    }
}

// The strip's release clears both flags without regard to who set them, so it also ends the right
// steer that finger 1 is still holding.
TEST_F(RideButtons, ReleasingTheStripClearsBothSidesWhileASteerButtonIsHeld) {
    finger(1, TouchPhase::Began, {250, 50}); // steer right held
    // Set by hand, since finger 2 makes no drag that would steer left; the release then has
    // something to clear on this side.
    Constants::steerleft = true;
    finger(2, TouchPhase::Began, {450, 50});
    EXPECT_TRUE(Constants::steerright);
    finger(2, TouchPhase::Ended, {450, 50});
    EXPECT_FALSE(Constants::steerleft);
    EXPECT_FALSE(Constants::steerright);
    EXPECT_TRUE(engine.input().mouseButton(0)); // the steer finger still holds the pointer
}

// Two fingers hold both sides, and lifting one must leave the other's flag standing. Finger 3 then
// takes the left side again, so that the right release can be checked the same way.
TEST_F(RideButtons, EachSteerButtonClearsOnlyItsOwnSide) {
    finger(1, TouchPhase::Began, {50, 50});
    finger(2, TouchPhase::Began, {250, 50});
    ASSERT_TRUE(Constants::steerleft && Constants::steerright);
    finger(1, TouchPhase::Ended, {50, 50});
    EXPECT_FALSE(Constants::steerleft);
    EXPECT_TRUE(Constants::steerright);
    finger(3, TouchPhase::Began, {50, 50});
    finger(2, TouchPhase::Ended, {250, 50});
    EXPECT_TRUE(Constants::steerleft);
    EXPECT_FALSE(Constants::steerright);
}

// Finger 1 stays at height 50 and drives the pointer. A stroke read from the pointer would come
// out as 0; finger 2's own positions give 90 - (-10) = 100.
TEST_F(RideButtons, TheSecondFingersStrokeIsMeasuredNotTheFirsts) {
    finger(1, TouchPhase::Began, {1050, 50}); // accelerate, drives the pointer
    finger(2, TouchPhase::Began, {250, 90});
    idle(0.48f);
    finger(2, TouchPhase::Ended, {250, -10});
    EXPECT_TRUE(Constants::accel);
    EXPECT_FLOAT_EQ(Constants::delta, 100.0f);
    EXPECT_NEAR(Constants::bikespeed, 100.0f, 0.05f);
}

// The click needs finger 2 to go down and up on the Pause button. Finger 1 is not lifted, and
// hiding the HUD under it must not count as a release of the throttle.
TEST_F(RideButtons, PausingWhileAcceleratingKeepsTheThrottleHeld) {
    finger(1, TouchPhase::Began, {1050, 50});
    finger(2, TouchPhase::Began, {1050, 650});
    finger(2, TouchPhase::Ended, {1050, 650});
    EXPECT_TRUE(Constants::accel);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    // Pausing hides the HUD, and a lookup by path does not return the hidden object.
    EXPECT_FALSE(engine.scene().find("Canvas/Panel2/HUD"));
    EXPECT_TRUE(engine.scene().find("PauseMenu(Clone)"));
}

// The hits come front to back and each overwrites the name, so the panel behind the button is what
// remains.
TEST_F(RideButtons, TheHitRecordingEndsOnTheBackMostElementAndKeepsIt) {
    LogCapture log(engine);
    mouse(true, {1050, 50});
    EXPECT_EQ(Constants::rayhitname, "Panel2");
    std::vector<std::string> hits;
    for (const auto& l : log.lines())
        if (l.rfind("Hit ", 0) == 0) hits.push_back(l);
    EXPECT_EQ(hits, (std::vector<std::string>{"Hit Accelerate", "Hit Panel2"}));
    mouse(false, {1050, 50});
    // Written after the release, so the name can change only if one of the five idle frames
    // records a hit without a press.
    Constants::rayhitname = "kept";
    idle(0.1f);
    EXPECT_EQ(Constants::rayhitname, "kept");
}

// The label follows the power on the next frame. It is written without trailing zeros, 100 and not
// 100.0, and with as many as seven significant digits, as in 0.8992806.
TEST_F(RideButtons, TheSpeedLabelShowsTheMotorPower) {
    Text* label = engine.scene().find("Canvas/Panel2/HUD/Speed")->getComponent<Text>();
    for (auto [power, shown] : {std::pair{0.8992806f, "0.8992806"}, {100.0f, "100"}, {1.5f, "1.5"}}) {
        Constants::bikespeed = power;
        engine.frame(0.02f);
        EXPECT_EQ(label->text, shown);
    }
}

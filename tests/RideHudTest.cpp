// The ride HUD as a player reads it: the checkpoints passed out of the level's, the pointer to
// the gate on show, the clock turning red in its last ten seconds, the fail menu's reason, and
// the touch buttons that fade to outlines on a desktop once keys are used.
#include <gtest/gtest.h>

#include <cmath>

#include "FirstCourseRider.h"
#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bike/bicycle_code.h"
#include "game/input/TouchButtons.h"
#include "game/menus/LevelFailMenu.h"
#include "game/ride/RideHud.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::RideHud;

namespace {

class RideHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = 1;
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        hud = engine.scene().findObjectOfType<RideHud>();
        course = engine.scene().findObjectOfType<game::playercontrol>();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(course, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
    }
    Text& text(const char* path) { return *engine.scene().find(path)->getComponent<Text>(); }

    Engine engine;
    RideHud* hud = nullptr;
    game::playercontrol* course = nullptr;
};

} // namespace

TEST(RideHudPointer, TurnsTowardTheGateAsSeenFromTheView) {
    struct Case { Vec3 forward, to; float rotation; };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 30}, 0.0f},     // straight ahead: points up
        {{0, 0, 1}, {30, 0, 30}, -45.0f},  // ahead on the right: turned clockwise
        {{0, 0, 1}, {-30, 5, 0}, 90.0f},   // to the left, whatever the height
        {{1, 0, 0}, {0, 0, 30}, 90.0f},    // looking along +x, +z lies to the left
        {{0, -0.4f, 1}, {0, 0, -30}, 180.0f}, // behind (a view tilted down still has a heading)
    };
    for (const Case& c : cases) {
        const float r = RideHud::pointerRotation({0, 0, 0}, c.forward, c.to);
        // Right behind is as far round either way.
        EXPECT_NEAR(c.rotation == 180.0f ? std::fabs(r) : r, c.rotation, 1e-3f) << c.to.x << "," << c.to.z;
    }
    EXPECT_EQ(RideHud::pointerRotation({1, 0, 1}, {0, 0, 1}, {1, 3, 1}), 0.0f) << "a gate right here has no way";
}

TEST_F(RideHudTest, CountsTheCheckpointsAndPointsToTheNextGateAllTheWay) {
    const int total = static_cast<int>(course->allchkpoints.size());
    ASSERT_GE(total, 4);
    Text& counter = text("Canvas/HUD/Course/Checkpoints");
    Text& distance = text("Canvas/HUD/Course/Distance");
    EXPECT_EQ(counter.text, "0 / " + std::to_string(total));
    const Vec4 normal = counter.color;
    Object& pointer = hud->pointer->object();
    // At the start the first gate lies straight up the road.
    ASSERT_TRUE(pointer.activeSelf());
    EXPECT_NEAR(hud->pointer->rotation, 0.0f, 10.0f);
    const int startMetres = std::stoi(distance.text);
    EXPECT_GT(startMetres, 5);
    EXPECT_EQ(distance.text, std::to_string(startMetres) + " m");

    testing_support::FirstCourseRider rider(engine);
    int shownPassed = 0, pointerChecks = 0;
    for (int frame = 0; frame < 70 * 60 && !engine.scene().find("LevelClearMenu(Clone)"); ++frame) {
        rider.ride();
        const int passed = Constants::checkpointcounter;
        if (!engine.scene().find("Canvas/HUD")) break; // the clear menu hides the HUD
        EXPECT_EQ(counter.text, std::to_string(passed) + " / " + std::to_string(total));
        // Half of the gates behind (rounded up) is enough for the parking area to finish.
        EXPECT_EQ(counter.color == hud->aheadColor, passed >= total - passed) << passed;
        if (passed >= total) continue;
        // The pointer points where the next gate is, as the camera sees the road.
        Object* gate = course->allchkpoints[static_cast<size_t>(passed)].get();
        ASSERT_TRUE(gate);
        Object* camera = engine.scene().findWithTag("MainCamera");
        const Transform& view = camera->transform();
        const Vec3 local = glm::inverse(view.rotation()) * (gate->transform().position() - view.position());
        if (passed != shownPassed || frame % 30 == 0) {
            shownPassed = passed;
            ++pointerChecks;
            if (local.z > 5.0f && std::fabs(local.x) > 3.0f)
                EXPECT_EQ(hud->pointer->rotation < 0.0f, local.x > 0.0f) << "gate " << passed << " at " << local.x;
        }
    }
    EXPECT_EQ(Constants::checkpointcounter, total);
    EXPECT_GT(pointerChecks, 20);
    EXPECT_NE(normal, hud->aheadColor);
}

TEST_F(RideHudTest, ShowsTheBikesSpeedInLargeTypeAndThePedalPowerUnderItsCaption) {
    Constants::accel = true;
    frames(240);
    EXPECT_EQ(text("Canvas/HUD/Speed/Value").text, std::to_string(std::lround(game::bicycle_code::bikeSpeed)));
    EXPECT_GT(game::bicycle_code::bikeSpeed, 10.0f);
    EXPECT_EQ(text("Canvas/HUD/Speed/Unit").text, "km/h");
    EXPECT_EQ(text("Canvas/HUD/Power/Caption").text, "PEDAL POWER");
    EXPECT_EQ(text("Canvas/HUD/Power/Value").text, engine::fmt::general(Constants::bikespeed));
    // The speed is the biggest type on the HUD, and the bike's small read-out stands down.
    std::vector<Text*> texts;
    engine.scene().find("Canvas")->getComponentsInChildren(texts, true);
    for (Text* t : texts) {
        if (t != &text("Canvas/HUD/Speed/Value")) EXPECT_LT(t->fontSize, text("Canvas/HUD/Speed/Value").fontSize) << t->object().name();
    }
    EXPECT_TRUE(engine.gui().labels().empty());
}

TEST_F(RideHudTest, TheClockTurnsRedInItsLastTenSeconds) {
    Text& clock = text("Canvas/Timer");
    const Vec4 normal = clock.color;
    struct Case { float left; const char* shows; bool red; };
    for (const Case c : {Case{30.0f, "00:29", false}, Case{11.3f, "00:11", false}, Case{10.9f, "00:10", true},
                         Case{3.5f, "00:03", true}}) {
        Constants::leveltime[0] = c.left;
        frames(1);
        EXPECT_EQ(clock.text, c.shows);
        EXPECT_EQ(clock.color, c.red ? hud->warningColor : normal) << c.left;
    }
}

TEST(FailReason, NamesWhatEndedTheRide) {
    EXPECT_STREQ(game::LevelFailMenu::failReason(true, 30.0f), "You hit a hurdle");
    EXPECT_STREQ(game::LevelFailMenu::failReason(true, 0.9f), "You hit a hurdle") << "down on a hurdle when the clock ran out";
    EXPECT_STREQ(game::LevelFailMenu::failReason(false, 1.0f), "Time is up");
    EXPECT_STREQ(game::LevelFailMenu::failReason(false, 20.0f), "");
}

TEST_F(RideHudTest, TheFailMenuSaysTimeIsUpWhenTheClockRunsOut) {
    Constants::leveltime[0] = 1.5f;
    frames(60);
    Object* menu = engine.scene().find("LevelFailMenu(Clone)");
    ASSERT_TRUE(menu);
    EXPECT_EQ(text("LevelFailMenu(Clone)/Panel/Hint").text, "Time is up");
}

TEST(FailReasonRun, AHurdleHitSaysSo) {
    testing_support::TempDir data;
    const std::string courses = (testing_support::testContent().parent_path() / "courses").string();
    // Level 4 of the test courses: a checkpoint, then a barrier across the road.
    auto r = testing_support::runGame({"--headless", "--scene", "1", "--level", "4", "--seconds", "6", "--content", courses,
                                       "--data-dir", data.path().string(), "--dump-state"},
                                      "0.1 set Constants.accel true\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["failReason"], "You hit a hurdle") << r.dump["roots"];
}

TEST_F(RideHudTest, TouchButtonsFadeToOutlinesOnceKeysAreUsedAndComeBackAtTheFirstTouch) {
    auto* buttons = engine.scene().findObjectOfType<game::TouchButtons>();
    ASSERT_NE(buttons, nullptr);
    Image& go = *engine.scene().find("Canvas/HUD/Accelerate")->getComponent<Image>();
    Image& brake = *engine.scene().find("Canvas/HUD/Brake")->getComponent<Image>();
    const Vec4 goColor = go.color, brakeColor = brake.color;
    ASSERT_FALSE(engine.input().touchScreen()) << "a desktop without a touch screen";
    EXPECT_EQ(buttons->shown(), 1.0f);
    auto key = [&](int code, bool down) {
        engine.beginFrame(1 / 60.0f);
        engine.input().keyEvent(code, down);
        engine.runFrame();
    };
    // W drives, and lights GO while the others fade to light outlines.
    key('w', true);
    frames(30);
    EXPECT_TRUE(Constants::accel);
    EXPECT_EQ(buttons->shown(), 0.0f);
    EXPECT_FALSE(brake.fillCenter);
    EXPECT_EQ(brake.color, buttons->outlineColor);
    EXPECT_TRUE(go.fillCenter) << "the pressed key's button lights up";
    EXPECT_GT(go.color.x + go.color.y + go.color.z, goColor.x + goColor.y + goColor.z);
    EXPECT_GE(go.color.w, goColor.w);
    key('w', false);
    frames(2);
    EXPECT_FALSE(go.fillCenter);
    // S lights BRAKE, also when faded.
    key('s', true);
    EXPECT_TRUE(brake.fillCenter);
    key('s', false);
    EXPECT_FALSE(brake.fillCenter);
    // The first touch brings them back, and they stay while the finger rides.
    engine.beginFrame(1 / 60.0f);
    engine.input().touchEvent(3, TouchPhase::Began, screenRectOf(go.object()).center());
    engine.runFrame();
    EXPECT_TRUE(Constants::accel) << "the touch pressed GO";
    frames(30);
    EXPECT_EQ(buttons->shown(), 1.0f);
    EXPECT_TRUE(brake.fillCenter);
    EXPECT_EQ(brake.color, brakeColor);
    EXPECT_TRUE(engine.input().touchScreen()) << "a finger tells there is a touch screen";
    // With a touch screen, keys leave them as they are.
    key('d', true);
    frames(30);
    EXPECT_EQ(buttons->shown(), 1.0f);
}

TEST_F(RideHudTest, AGamepadFadesTheButtonsAndAClickBringsThemBack) {
    auto* buttons = engine.scene().findObjectOfType<game::TouchButtons>();
    ASSERT_NE(buttons, nullptr);
    engine.beginFrame(1 / 60.0f);
    engine.input().gamepadButton(GamepadButton::A, true);
    engine.runFrame();
    frames(30);
    EXPECT_EQ(buttons->shown(), 0.0f);
    EXPECT_TRUE(engine.scene().find("Canvas/HUD/Accelerate")->getComponent<Image>()->fillCenter) << "pad A lights GO";
    engine.beginFrame(1 / 60.0f);
    engine.input().pointerButton(0, true, Vec2(640, 360));
    engine.input().pointerButton(0, false, Vec2(640, 360));
    engine.runFrame();
    frames(30);
    EXPECT_EQ(buttons->shown(), 1.0f);
}

TEST(RideHudLevels, EveryLevelShowsItsGatesThePointerAndTheSpeed) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        Constants::resetToLaunch();
        Constants::currentlevel = level;
        game::bicycle_code::bikeSpeed = 25.0f; // as the last ride left it, at full speed
        Engine engine;
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        auto* hud = engine.scene().findObjectOfType<RideHud>();
        auto* course = engine.scene().findObjectOfType<game::playercontrol>();
        ASSERT_TRUE(hud && course);
        const size_t gates = course->allchkpoints.size();
        ASSERT_GT(gates, 0u);
        EXPECT_EQ(hud->checkpoints->text, "0 / " + std::to_string(gates));
        ASSERT_TRUE(hud->pointer->object().activeSelf());
        const Vec3 d = course->allchkpoints[0]->transform().position() - course->transform().position();
        EXPECT_EQ(hud->distance->text, std::to_string(std::lround(std::sqrt(d.x * d.x + d.z * d.z))) + " m");
        EXPECT_EQ(hud->speed->text, "0");
        EXPECT_EQ(hud->split->text, "");
    }
}

// A player who leaves a ride at speed (the pause menu's Main menu, or Next after a clear) and
// starts another in the same run: the new bike stands at the start and its HUD reads 0, not
// the speed the last bike had when its ride ended.
TEST(RideHudLevels, ASecondRideInTheSameRunStartsAtRest) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Engine engine;
    auto pedal = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Constants::accel = true;
            engine.frame(1 / 60.0f);
        }
        Constants::accel = false;
    };
    engine.openScene(1);
    engine.frame(1 / 60.0f);
    pedal(240);
    ASSERT_GT(game::bicycle_code::bikeSpeed, 10.0f) << "the first ride under way";
    for (int level : {1, 12}) {
        SCOPED_TRACE(level);
        Constants::currentlevel = level;
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        EXPECT_FLOAT_EQ(game::bicycle_code::bikeSpeed, 0.0f);
        EXPECT_FALSE(game::bicycle_code::isReverseOn);
        auto* hud = engine.scene().findObjectOfType<RideHud>();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->speed->text, "0");
        // Ride it away again, so the next level meets a moving bike's leftovers.
        pedal(120);
        EXPECT_GT(game::bicycle_code::bikeSpeed, 5.0f);
    }
}

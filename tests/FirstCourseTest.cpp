// The first course as a player meets it: a fair rider who keeps to the road, rides past the
// barrier and the oil slick and waits for the car at the crossing clears Level01 within its
// 60 s, and the clear menu opens one second after the last checkpoint.
#include <gtest/gtest.h>

#include <cmath>

#include "FirstCourseRider.h"
#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SettingsStore.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

namespace {

class FirstCourse : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = 1;
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        rider = std::make_unique<testing_support::FirstCourseRider>(engine);
        bike = rider->bike;
        car = rider->car;
    }
    void ride() { rider->ride(); }

    Engine engine;
    std::unique_ptr<testing_support::FirstCourseRider> rider;
    Object* bike = nullptr;
    Object* car = nullptr;
};

} // namespace

TEST_F(FirstCourse, HasTheCourseItsRiderNeeds) {
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(car, nullptr);
    Object* parent = nullptr;
    for (Object* o : engine.scene().objects())
        if (o->compareTag("checkpoint")) parent = o;
    ASSERT_NE(parent, nullptr);
    EXPECT_GE(parent->transform().childCount(), 4);
    for (const char* tag : {"parking", "hurdle", "bird", "fliptrigger", "treefall", "cycletyre", "cycleneutral", "clap", "map"})
        EXPECT_NE(engine.scene().findWithTag(tag), nullptr) << tag;
    auto* course = bike->getComponent<game::playercontrol>();
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->totalcheckpoint, parent->transform().childCount());
    EXPECT_TRUE(course->fl);
    EXPECT_GE(course->birdssounds.size(), 3u);
    // The HUD's flip button waits hidden until a flip trigger offers it.
    ASSERT_TRUE(course->flipbutton);
    EXPECT_FALSE(course->flipbutton->activeSelf());
}

TEST_F(FirstCourse, AFairRiderClearsItInTime) {
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(car, nullptr);
    auto* course = bike->getComponent<game::playercontrol>();
    ASSERT_NE(course, nullptr);
    const int checkpoints = course->totalcheckpoint;
    double lastCheckpointAt = -1.0, clearedAt = -1.0;
    bool carWaited = false, flipShown = false, birdsSang = false;
    for (int frame = 0; frame < 60 * 60 && clearedAt < 0; ++frame) {
        const int before = Constants::checkpointcounter;
        ride();
        ASSERT_FALSE(Constants::hurdle) << "crashed at " << bike->transform().position().z;
        if (Constants::checkpointcounter != before && Constants::checkpointcounter == checkpoints)
            lastCheckpointAt = engine.time().time;
        if (auto* mover = car->getComponent<PathMover>(); mover && mover->isPaused()) carWaited = true;
        flipShown = flipShown || (course->flipbutton && course->flipbutton->activeSelf());
        birdsSang = birdsSang || (course->audio && course->audio->isPlaying());
        if (engine.scene().find("LevelClearMenu(Clone)")) clearedAt = engine.time().time;
    }
    engine.frame(1 / 60.0f); // the menu starts in the frame after it was opened
    ASSERT_GT(clearedAt, 0.0) << "not cleared; checkpoints passed: " << Constants::checkpointcounter
                              << ", bike at " << bike->transform().position().x << ", " << bike->transform().position().z;
    EXPECT_EQ(Constants::checkpointcounter, checkpoints);
    EXPECT_TRUE(flipShown);
    EXPECT_TRUE(birdsSang);
    EXPECT_TRUE(Constants::treefall);
    EXPECT_LT(clearedAt, 60.0);
    EXPECT_GT(Constants::leveltime[0], 1.0f);
    // The last checkpoint lies before the parking area; the clear comes a second after it.
    ASSERT_GT(lastCheckpointAt, 0.0);
    EXPECT_NEAR(clearedAt - lastCheckpointAt, 1.0, 1.5 / 60.0);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_EQ(engine.settings().getInt("score"), 300);
    EXPECT_EQ(engine.settings().getInt("unlocklevels1"), 1);
    RecordProperty("clearedAtSeconds", std::to_string(clearedAt));
    std::printf("Level01 cleared after %.2f s of game time; %.1f s left; the car waited: %s\n", clearedAt,
                Constants::leveltime[0], carWaited ? "yes" : "no");
}

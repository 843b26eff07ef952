// The first course as a player meets it: a fair rider who keeps to the road, rides past the
// barrier and the oil slick and waits for the car at the crossing clears Level01 within its
// 60 s, and the clear menu opens one second after the last checkpoint.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SettingsStore.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

namespace {

// The road's centre line, as the course lays it out: a straight, a right bend, a straight
// over the crossing, a left bend and the last straight into the parking area.
std::vector<Vec2> roadLine() {
    std::vector<Vec2> pts;
    for (float z = -11; z < 80; z += 2) pts.push_back({0, z});
    for (int a = 0; a <= 90; a += 5) pts.push_back({25 - 25 * std::cos(a * kDegToRad), 80 + 25 * std::sin(a * kDegToRad)});
    for (float x = 27; x < 85; x += 2) pts.push_back({x, 105});
    for (int a = 0; a <= 90; a += 5) pts.push_back({85 + 25 * std::sin(a * kDegToRad), 130 - 25 * std::cos(a * kDegToRad)});
    for (float z = 132; z <= 200; z += 2) pts.push_back({110, z});
    return pts;
}

class FirstCourse : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = 1;
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        bike = engine.scene().findWithTag("Player");
        car = engine.scene().findWithTag("trffic");
    }
    // Where a fair rider looks: a few metres further along the road than where the bike is.
    Vec2 aimPoint(Vec2 at) {
        size_t nearest = 0;
        for (size_t i = 1; i < line.size(); ++i)
            if (glm::length(line[i] - at) < glm::length(line[nearest] - at)) nearest = i;
        return line[std::min(line.size() - 1, nearest + 4)];
    }
    // One frame of riding: steer toward the aim point, hold back at the crossing while the car
    // is in it.
    void ride() {
        const Vec3 p = bike->transform().position();
        const Vec2 at(p.x, p.z);
        const Vec2 to = aimPoint(at) - at;
        float error = std::atan2(to.x, to.y) * kRadToDeg - bike->transform().eulerAngles().y;
        while (error > 180) error -= 360;
        while (error < -180) error += 360;
        Constants::steerright = error > 4.0f;
        Constants::steerleft = error < -4.0f;
        // A car that has stopped for the rider lets the rider go first.
        const Vec3 c = car->transform().position();
        const auto* mover = car->getComponent<PathMover>();
        const bool carInCrossing = c.z > 96.0f && c.z < 110.0f && !(mover && mover->isPaused());
        const bool beforeCrossing = p.x > 28.0f && p.x < 43.0f && std::abs(p.z - 105.0f) < 6.0f;
        const bool wait = carInCrossing && beforeCrossing;
        // Waiting is braking to a stop and then letting go: a brake held at rest backs the bike
        // up, and the pedals need both buttons released once before they drive forward again.
        const float forward = glm::dot(bike->getComponent<Rigidbody>()->velocity(), bike->transform().forward());
        Constants::brake = wait && forward > 0.3f;
        Constants::accel = !wait && !waited_;
        waited_ = wait;
        engine.frame(1 / 60.0f);
    }

    Engine engine;
    std::vector<Vec2> line = roadLine();
    Object* bike = nullptr;
    Object* car = nullptr;
    bool waited_ = false;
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

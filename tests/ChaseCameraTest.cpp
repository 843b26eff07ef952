// The chase camera and the position follower of the gameplay scene.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/render/Camera.h"
#include "game/ride/SmoothFollow.h"
#include "game/ride/lookatplayer.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::SmoothFollow;
using testing_support::LogCapture;

namespace {

// Drives the chase camera frame by frame through a real Engine and compares its pose with worked
// figures. The fixture builds a bike tagged Player, a rider on it and a camera with the follower;
// the tests move the bike or set the shared Constants::hurdle flag, run frames, then read the
// camera back. While hurdle is false the camera trails the bike, and while it is true it orbits
// the rider. Damping depends on frame time, so the lengths passed to engine.frame are part of the
// expected numbers.
class ChaseCamera : public ::testing::Test {
protected:
    void SetUp() override {
        // Constants is static and outlives the fixture. The hurdle test ends with hurdle still
        // true, so without this reset a later test in the same process would begin in the orbit
        // view.
        Constants::resetToLaunch();
        engine.openEmptyScene(1);
        bike = &engine.scene().createObject("bike");
        bike->setTag("Player");
        rider = &engine.scene().createObject("rider", &bike->transform());
        rider->setTag("biker");
        rider->transform().setLocalPosition({0, 1, 0});
        cam = &engine.scene().createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        follow = &cam->addComponent<SmoothFollow>();
        // Away from where the camera settles, so the first test has a real distance to close and
        // the waiting test can tell that nothing moved it.
        cam->transform().setPosition({3, 0, 0});
    }
    float heading() const { return cam->transform().eulerAngles().y; }
    Engine engine;
    Object *bike, *rider, *cam;
    SmoothFollow* follow;
};

} // namespace

TEST_F(ChaseCamera, SettlesBehindAndAboveAStillBikeLookingAtIt) {
    // 600 frames of 1/60 s are 10 s, enough for the damped approach to come within 0.001 of its
    // goal.
    for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60);
    const Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3);
    EXPECT_NEAR(p.y, 5.0f, 1e-3);
    EXPECT_NEAR(p.z, -10.0f, 1e-3);
    const Vec3 toBike = glm::normalize(bike->transform().position() - p);
    EXPECT_NEAR(glm::dot(cam->transform().forward(), toBike), 1.0f, 1e-5);
    EXPECT_EQ(follow->target.get(), &bike->transform()); // found by its tag
}

TEST_F(ChaseCamera, TurnsAndRisesWithTheirDampingFigures) {
    for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60);
    bike->transform().setEulerAngles({0, 90, 0});
    bike->transform().setPosition({0, 2, 0});
    // Heading damping 3 over 0.02 s covers 0.06 of the 90 degree turn, 5.4 degrees. The height
    // wanted goes from 5 to 7, and damping 2 covers 0.04 of that, giving 5.08.
    engine.frame(0.02f);
    EXPECT_NEAR(heading(), 90.0f * 3 * 0.02f, 1e-3); // 6 % of the turn
    EXPECT_NEAR(cam->transform().position().y, 5.0f + 2.0f * 2 * 0.02f, 1e-4); // 4 % of the rise
    // The distance behind is kept exactly in the direction of the current heading.
    const Vec3 flat = bike->transform().position() - cam->transform().position();
    EXPECT_NEAR(std::hypot(flat.x, flat.z), 10.0f, 1e-4);
}

TEST_F(ChaseCamera, AVeryLongFrameJumpsStraightToTheBikesHeading) {
    engine.frame(1.0f / 60);
    bike->transform().setEulerAngles({0, 250, 0});
    // Without the cap and the clamp, 3 x 0.5 would be a factor of 1.5 and swing the camera past
    // the bike's heading.
    engine.frame(0.5f); // capped at a third of a second: 3 x 1/3 clamps to 1
    EXPECT_NEAR(heading(), 250.0f, 1e-3);
}

TEST_F(ChaseCamera, TakesTheShortWayRound) {
    for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60);
    bike->transform().setEulerAngles({0, 350, 0});
    engine.frame(0.02f);
    // From 0 to 350 is 10 degrees backwards, so 6 % of it gives 359.4. Blending the raw numbers
    // would give 0.06 x 350 = 21.
    EXPECT_NEAR(heading(), 360.0f - 10.0f * 0.06f, 1e-3);
}

TEST_F(ChaseCamera, AfterAHurdleItCirclesTheRiderAndNoLongerFollows) {
    for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60);
    Constants::hurdle = true;
    LogCapture log(engine);
    const Vec3 before = cam->transform().position();
    // Read while the rider still sits on the unmoved bike. The slide carries the rider along, so
    // it is put back here once it has left its parent.
    const Vec3 centre = rider->transform().position();
    bike->transform().setPosition({0, 0, 0.5f}); // the bike slides on a little; the orbit centre stays put
    rider->transform().setParent(nullptr);
    rider->transform().setPosition(centre);
    engine.time().timeScale = 0.3f;
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
    const Vec3 after = cam->transform().position();
    auto flatAngle = [&](Vec3 p) { return std::atan2(p.x - centre.x, p.z - centre.z) * 180.0f / 3.14159265f; };
    // Brings the difference into -180 to 180, so an orbit across the atan2 seam still reads right:
    // from 175 to -170 is -345, plus 540 is 195, less 180 is 15.
    const float turned = std::fmod(flatAngle(after) - flatAngle(before) + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(turned, 15.0f, 0.01f); // 50 deg/s of game time at 0.3 for 1 s
    EXPECT_NEAR(glm::length(after - centre), glm::length(before - centre), 1e-3);
    EXPECT_EQ(cam->getComponent<Camera>()->fieldOfView, 30.0f);
    // The orbit logs once a frame, so 60 lines show that the follow view did not take over in
    // between.
    EXPECT_EQ(log.count("shouldrotate"), 60);
    // The orbit is centred on the rider, but the camera aims at the bike, now half a unit away.
    const Vec3 toBike = glm::normalize(bike->transform().position() - after);
    EXPECT_NEAR(glm::dot(cam->transform().forward(), toBike), 1.0f, 1e-5);
    engine.time().timeScale = 0.0f; // a result menu: the camera stands
    engine.frame(1.0f / 60);
    EXPECT_NEAR(glm::length(cam->transform().position() - after), 0.0f, 1e-5);
}

TEST_F(ChaseCamera, WaitsForABikeToAppear) {
    bike->setTag("Untagged");
    engine.frame(1.0f / 60);
    EXPECT_FALSE(follow->target);
    // Exact equality holds because a camera without a target is not moved at all. The search is
    // repeated, so the next frame finds the bike.
    EXPECT_EQ(cam->transform().position(), Vec3(3, 0, 0));
    bike->setTag("Player");
    engine.frame(1.0f / 60);
    EXPECT_TRUE(follow->target);
}

TEST_F(ChaseCamera, ThePositionFollowerCopiesPositionOnly) {
    Object& shadow = engine.scene().createObject("follower");
    shadow.addComponent<game::lookatplayer>();
    shadow.transform().setEulerAngles({0, 30, 0});
    const Quat turn = shadow.transform().rotation();
    engine.frame(1.0f / 60);
    bike->transform().setPositionAndRotation({4, 1, 9}, eulerToQuat({0, 90, 20}));
    engine.frame(1.0f / 60);
    const Vec3 p = shadow.transform().position();
    EXPECT_NEAR(glm::length(p - Vec3(4, 1, 9)), 0.0f, 1e-5);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(shadow.transform().rotation(), turn)), 1.0f, 1e-6);
}

TEST_F(ChaseCamera, ARespawnBringsBackTheFollowViewAndItsFieldOfView) {
    Camera* lens = cam->getComponent<Camera>();
    // Set before the first frame, so 60 is the value in force when the crash narrows the view to
    // 30, and the one that has to come back.
    lens->fieldOfView = 60.0f;
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
    Constants::hurdle = true;
    engine.frame(1.0f / 60);
    EXPECT_EQ(lens->fieldOfView, 30.0f);
    Constants::hurdle = false; // the fail menu's Respawn clears the crash
    for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60);
    EXPECT_EQ(lens->fieldOfView, 60.0f);
    const Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.y, 5.0f, 1e-2f);
    EXPECT_NEAR(p.z, -10.0f, 1e-2f);
}

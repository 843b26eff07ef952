// Riding bike1 on the test ground: steady speed and balance, brakes, reverse and coasting,
// turns, the swipe mode's power, kerb, drop, ramp and wall.
#include <gtest/gtest.h>

#include "BikeRig.h"

using namespace engine;
using game::Constants;
using testing_support::BikeRig;

namespace {

// Lowest point of the frame's collider and of the two wheel centres over a ride.
struct Clearance {
    // Both minima start far above any real height and the roll at zero, so the first watched frame
    // replaces them.
    float frame = 1e9f, wheels = 1e9f, roll = 0.0f;
    void watch(const BikeRig& rig) {
        const Transform& t = rig.bike->transform();
        // Four bottom corners of the frame, turned and moved with the body. The heights are in
        // world space, so they mean clearance only where the ground is at y = 0.
        for (float x : {-0.12f, 0.12f})
            for (float z : {-0.9f, 0.9f}) frame = std::min(frame, (rig.body->rotation() * Vec3(x, 0.3f, z) + rig.position()).y);
        wheels = std::min({wheels, rig.front->wheelCenter().y, rig.rear->wheelCenter().y});
        roll = std::max(roll, std::abs(rig.roll()));
        (void)t;
    }
};

} // namespace

TEST(BikeRide, AccelerateHeldReachesASteadySpeedAndStaysUprightForAMinute) {
    BikeRig rig;
    rig.frames(2);
    Constants::accel = true;
    Clearance low;
    float at20 = 0.0f;
    for (int s = 0; s < 60; ++s) {
        for (int f = 0; f < 60; ++f) {
            rig.frames(1);
            // Watched on every frame, because a dip or a wobble between two seconds would
            // otherwise be missed.
            low.watch(rig);
        }
        if (s == 19) at20 = rig.speedKmh();
    }
    const float steady = rig.speedKmh();
    EXPECT_GT(steady, 20.0f);
    EXPECT_LT(steady, 35.0f);
    EXPECT_NEAR(at20, steady, 0.3f) << "steady from 20 s on";
    EXPECT_LT(low.roll, 15.0f);
    EXPECT_GT(low.frame, 0.05f) << "the frame never touches the ground";
    EXPECT_GT(low.wheels, 0.3f) << "the wheels never sink into it";
    EXPECT_NEAR(rig.position().x, 0.0f, 0.5f) << "straight down the road";
    // Passing z = 350 within the minute takes a mean of about 21 km/h from around the origin, so a
    // ride that stalls for a while fails here.
    EXPECT_GT(rig.position().z, 350.0f);
}

TEST(BikeRide, BrakesStopItHoldingBrakeReversesAndLettingGoCoasts) {
    BikeRig rig;
    Constants::accel = true;
    rig.seconds(8);
    const float from = rig.speedKmh();
    ASSERT_GT(from, 20.0f);
    Constants::accel = false;
    Constants::brake = true;
    const float z0 = rig.position().z;
    Clearance low;
    int frames = 0;
    // The cap of 600 frames, ten seconds, ends the loop when the brakes fail to stop the bike. The
    // distance check then reports it.
    while (rig.forwardSpeed() > 0.05f && frames < 600) {
        rig.frames(1);
        low.watch(rig);
        ++frames;
    }
    const float distance = rig.position().z - z0;
    // From 20 km/h, or 5.6 m/s, stopping in 7 m is a mean slowing of about 2.2 m/s², and in 2 m
    // about 7.7.
    EXPECT_LT(distance, 7.0f) << "from " << from << " km/h";
    EXPECT_GT(distance, 2.0f) << "a bicycle, not a wall";
    EXPECT_LT(low.roll, 10.0f);
    // The brake has not been let go since the stop, and that is what turns it into reverse.
    rig.seconds(3);
    EXPECT_TRUE(rig.hub->reverse);
    EXPECT_LT(rig.forwardSpeed(), -0.5f) << "the brake held at rest drives backwards";
    EXPECT_LE(rig.speedKmh(), 4.1f);
    Constants::brake = false;
    const float back = rig.forwardSpeed();
    rig.seconds(1);
    EXPECT_LT(rig.forwardSpeed(), 0.0f) << "released: it rolls on";
    // Both speeds are negative, so greater means nearer to rest, such as -0.8 after -1.0.
    EXPECT_GT(rig.forwardSpeed(), back) << "and slows";
    // Coasting from speed: a bicycle rolls on, slowing only a little.
    Constants::accel = true;
    rig.seconds(8);
    Constants::accel = false;
    const float cruising = rig.speedKmh();
    rig.seconds(2);
    EXPECT_LT(rig.speedKmh(), cruising * 0.99f);
    // Two seconds of coasting from 25 km/h must end between 21.25 and 24.75.
    EXPECT_GT(rig.speedKmh(), cruising * 0.85f);
}

TEST(BikeRide, SteeringTurnsThatWayAndFullLockAt20DoesNotFall) {
    for (int side : {-1, 1}) {
        BikeRig rig;
        rig.frames(10);
        rig.place(Vec3(0, 0.02f, 0), 0, 20 / 3.6f);
        Constants::accel = true;
        rig.seconds(1);
        (side < 0 ? Constants::steerleft : Constants::steerright) = true;
        float worst = 0.0f;
        for (int f = 0; f < 600; ++f) {
            rig.frames(1);
            worst = std::max(worst, std::abs(rig.roll()));
            if (f == 60) EXPECT_EQ(rig.heading() > 0, side > 0) << "turns toward the side steered";
        }
        const float limit = rig.code->wheelbarRestrictCurve.evaluate(game::bicycle_code::bikeSpeed);
        // The lock is the curve's limit at the current speed plus 10 degrees more to the same
        // side, so the expected angle has to be worked out from the speed at the end of the ride.
        EXPECT_NEAR(rig.front->steerAngle, side * limit + side * 10.0f, 1e-3f);
        const float yawRate = rig.body->angularVelocity().y;
        // Radius is speed over yaw rate: 5.6 m/s at 0.7 rad/s is a circle of 8 m. The rate is
        // negative in a left turn, hence the absolute value.
        const float radius = glm::length(rig.body->velocity()) / std::abs(yawRate);
        EXPECT_EQ(yawRate > 0, side > 0);
        EXPECT_LT(worst, 40.0f) << "leans into the turn without falling";
        EXPECT_GT(worst, 10.0f) << "it does lean";
        EXPECT_EQ(rig.roll() > 0, side > 0) << "into the turn";
        EXPECT_GT(radius, 4.0f) << "understeer: wider than the wheels point";
        EXPECT_LT(radius, 15.0f);
        EXPECT_GT(rig.speedKmh(), 15.0f);
    }
}

TEST(BikeRide, SwipeModesFullPowerIsFaster) {
    BikeRig buttons;
    Constants::accel = true;
    buttons.seconds(20);
    // Stored before the swipe rig is built, because that constructor resets the static flags and
    // the published speed that both rigs share.
    const float buttonSpeed = buttons.speedKmh();
    BikeRig swipe(false, true);
    swipe.seconds(20);
    EXPECT_GT(swipe.speedKmh(), buttonSpeed * 1.1f);
    EXPECT_LT(std::abs(swipe.roll()), 5.0f);
}

TEST(BikeRide, ItRightsItselfAfterAShove) {
    BikeRig rig;
    Constants::accel = true;
    rig.seconds(6);
    rig.body->addForce(Vec3(30, 0, 0), ForceMode::Impulse);
    float worst = 0.0f;
    for (int f = 0; f < 60; ++f) {
        rig.frames(1);
        worst = std::max(worst, std::abs(rig.roll()));
    }
    // Proves that the shove did tilt the bike. Without it, a push with no effect would pass as a
    // recovery.
    EXPECT_GT(worst, 1.0f);
    rig.seconds(0.5f);
    EXPECT_LT(std::abs(rig.roll()), 1.0f) << "back upright within 1.5 s";
}

TEST(BikeRide, OverKerbOffDropUpRampAndIntoTheWall) {
    struct Case {
        const char* what;
        Vec3 at;
        float kmh;
        float seconds;
        float pastZ; // where the bike must have got to
    };
    for (Case c : {Case{"15 cm kerb at 20 km/h", {100, 0.02f, 32}, 20, 6, 55},
                   Case{"1 m drop at 25 km/h", {100, 1.02f, 230}, 25, 5, 250},
                   Case{"ramp at 25 km/h", {100, 0.02f, 90}, 25, 6, 122}}) {
        BikeRig rig;
        rig.frames(10);
        // Each case starts short of its obstacle and already at speed, so the few seconds go to
        // the crossing and not to the run-up.
        rig.place(c.at, 0, c.kmh / 3.6f);
        Constants::accel = true;
        Clearance low;
        for (int f = 0; f < c.seconds * 60; ++f) {
            rig.frames(1);
            low.watch(rig);
        }
        EXPECT_GT(rig.position().z, c.pastZ) << c.what;
        EXPECT_LT(low.roll, 15.0f) << c.what;
        EXPECT_LT(std::abs(rig.roll()), 3.0f) << c.what;
        EXPECT_GT(rig.speedKmh(), 18.0f) << c.what << ": rides on";
        EXPECT_LT(rig.position().y, 0.05f) << c.what << ": down on the lane again";
        // Lower than the 0.3 asked on the flat road: a wheel centre rides at about 0.34, so a
        // landing may press it down by some 14 cm.
        EXPECT_GT(low.wheels, 0.2f) << c.what;
    }
    // A new rig also clears the throttle held in the cases above, so the bike rolls into the wall
    // on its speed alone.
    BikeRig rig;
    rig.frames(10);
    rig.place(Vec3(100, 0.02f, 285), 0, 80 / 3.6f);
    float reach = 0.0f;
    for (int f = 0; f < 180; ++f) {
        rig.frames(1);
        // The point 0.7 up and 0.9 ahead is the nose. At 80 km/h it moves 0.37 m per frame, so
        // keeping its furthest reach within 6 cm of the wall shows that it never passed through
        // between frames.
        reach = std::max(reach, (rig.body->rotation() * Vec3(0, 0.7f, 0.9f) + rig.position()).z);
    }
    EXPECT_LT(reach, 300.06f) << "the frame's nose stops at the wall's face";
    // The nose must also arrive, or a bike that stopped early would pass the limit above.
    EXPECT_GT(reach, 299.9f);
    EXPECT_LT(rig.speedKmh(), 5.0f);
    EXPECT_LT(rig.position().z, 300.0f);
}

TEST(BikeRide, ALevelPlayedAgainInTheSameProcessRidesTheSameToTheBit) {
    // The gameplay scene opened twice: the second ride starts in a fresh physics world.
    Engine e;
    e.content().setBase(testing_support::gameContent());
    e.content().addOverlay(testing_support::testContent());
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Vec3 ends[2];
    for (Vec3& end : ends) {
        e.openScene(1);
        // The start of a ride clears the control flags, so one frame runs before they are pressed.
        e.frame(1 / 60.0f);
        Constants::accel = true;
        Constants::steerleft = true;
        for (int i = 0; i < 300; ++i) {
            // Left is held for frames 0 to 99, then 200 frames run straight, so the compared
            // positions depend on steering as well as on speed.
            if (i == 100) Constants::steerleft = false;
            e.frame(1 / 60.0f);
        }
        // Looked up again in each round, since opening the scene makes a new bike.
        Object* bike = e.scene().findWithTag("Player");
        ASSERT_NE(bike, nullptr);
        end = bike->transform().position();
    }
    // Two bikes that never moved would also match exactly, so the ride itself is checked first.
    EXPECT_GT(glm::length(ends[0] - Vec3(0, 0, -11)), 10.0f) << "it did ride";
    // Compared for equality and not within a tolerance: state carried over from the first ride
    // could show up as a difference in the last bit.
    EXPECT_EQ(ends[0].x, ends[1].x);
    EXPECT_EQ(ends[0].y, ends[1].y);
    EXPECT_EQ(ends[0].z, ends[1].z);
}

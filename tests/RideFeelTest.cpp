// How the ride feels to a player on the test road, on all three bikes: the brake stops the bike
// at every brake level the garage sells (also from a save that has been to the garage), the
// wheelie lifts the front and always comes back down, the bike coasts like a bicycle, and it
// pitches the way a rider expects under the pedals and the brake.
#include <gtest/gtest.h>

#include <cstdio>

#include "BikeRig.h"
#include "engine/platform/SettingsStore.h"

using namespace engine;
using game::Constants;
using testing_support::BikeRig;
using testing_support::Save;

namespace {

// Drives a BikeRig frame by frame along a straight road and holds its speed, distance, pitch and
// roll to limits. A typical test builds a rig, lets it run ten frames, places it at a speed, sets
// the static Constants flags as the held controls and samples while frames pass. The braking tests
// share one path: brakeMatrix names the cases, buyBrake stores the level, brakeToAStop measures
// into a Stop and expectAStop judges it. Those flags outlast each helper, so brakeToAStop returns
// with the brake still held. One test runs the real executable with a script and compares its
// state dumps.
constexpr Vec3 kRoad(0, 0.02f, 0); // the long straight of the test road, heading +z

// The garage's brake upgrades: starting values and the most it sells, per bike.
constexpr float kBrakeStart[3] = {0.3f, 0.4f, 0.3f};
// Both tables are indexed by bike - 1, since bikes count from 1 here: bike 2 starts at 0.4 and
// ends at 0.8.
constexpr float kBrakeLimit[3] = {0.7f, 0.8f, 0.9f};

// Speeds are in km/h and distance in metres along z. The fastest and worstRoll fields are running
// maxima, and reversedWhileRolling stays true once a single frame has set it.
struct Stop {
    float from = 0, distance = 0, seconds = 0, fastest = 0, worstRoll = 0;
    bool reversedWhileRolling = false, stopped = false;
};

// Holds BRAKE from the bike's present speed until it stands (or 6 s pass).
Stop brakeToAStop(BikeRig& rig) {
    Stop s;
    s.from = rig.speedKmh();
    s.fastest = s.from;
    // Pedalling is released first, so that a test which has just ridden up to speed measures the
    // brake alone.
    Constants::accel = false;
    Constants::brake = true;
    const float z0 = rig.position().z;
    // 360 frames of 1/60 s make the 6 s limit. The loop ends on the first frame that counts as
    // stopped, so backing up afterwards does not enter the distance.
    for (int f = 0; f < 360 && !s.stopped; ++f) {
        rig.frames(1);
        s.fastest = std::max(s.fastest, rig.speedKmh());
        s.worstRoll = std::max(s.worstRoll, std::abs(rig.roll()));
        // Reverse may come on during the last crawl, up to 0.3 forward; above that, one frame of
        // it is enough to mark the whole stop.
        s.reversedWhileRolling |= rig.hub->reverse && rig.forwardSpeed() > 0.3f;
        // The speed is signed, so a bike already moving backwards counts as stopped too.
        s.stopped = rig.forwardSpeed() < 0.05f;
        // Counts the frame just run: a stop seen at f = 89 took 90 frames, or 1.5 s.
        s.seconds = (f + 1) / 60.0f;
    }
    s.distance = rig.position().z - z0;
    return s;
}

void expectAStop(const Stop& s, float withinMetres) {
    EXPECT_TRUE(s.stopped) << "still rolling after 6 s of braking";
    EXPECT_LT(s.distance, withinMetres) << "from " << s.from << " km/h";
    // The lower bound catches a bike that stops dead, or one that was never moving, which would
    // pass the upper bound with ease.
    EXPECT_GT(s.distance, 0.5f);
    // Half a km/h of slack lets the speed waver in the first frames without passing for a push
    // from the brake.
    EXPECT_LE(s.fastest, s.from + 0.5f) << "the bike sped up under the brake";
    EXPECT_FALSE(s.reversedWhileRolling) << "reverse came on before the bike had stopped";
    EXPECT_LT(s.worstRoll, 15.0f);
}

struct BrakeCase {
    int bike;
    float level;
    Save save;
};

std::string describe(const BrakeCase& c) {
    char text[80];
    std::snprintf(text, sizeof text, "bike %d, brake %.1f, %s save", c.bike, c.level, c.save == Save::Garage ? "garage" : "fresh");
    return text;
}

// Gives nine cases, three per bike: a fresh save with no brake at all, then a garage save at the
// starting level and at the limit. For bike 2 the levels are 0.0, 0.4 and 0.8.
std::vector<BrakeCase> brakeMatrix() {
    std::vector<BrakeCase> out;
    for (int bike = 1; bike <= 3; ++bike) {
        out.push_back({bike, 0.0f, Save::Fresh});
        out.push_back({bike, kBrakeStart[bike - 1], Save::Garage});
        out.push_back({bike, kBrakeLimit[bike - 1], Save::Garage});
    }
    return out;
}

// A bike of that case with its brake bought up to the level, the way the garage stores it.
void buyBrake(BikeRig& rig, const BrakeCase& c) {
    SettingsStore& store = rig.engine.settings();
    // The settings count bikes from 0, so bike 1 keeps its brake under "brakebike0".
    const std::string key = "brakebike" + std::to_string(c.bike - 1);
    // The seeded values must be checked before the write below, which would cover up a garage that
    // had stored nothing.
    if (c.save == Save::Garage) {
        ASSERT_NEAR(store.getFloat(key), kBrakeStart[c.bike - 1], 1e-6f) << "the garage seeds its starting value";
        ASSERT_GT(store.getFloat("speedbike" + std::to_string(c.bike - 1)), 0.0f) << "and the speed upgrade";
    }
    store.setFloat(key, c.level);
}

} // namespace

TEST(RideFeel, TheBrakeStopsEveryBikeFrom25KmhWithinEightMetresAtEveryBrakeLevel) {
    for (const BrakeCase& c : brakeMatrix()) {
        SCOPED_TRACE(describe(c));
        BikeRig rig(c.bike, c.save);
        buyBrake(rig, c);
        rig.frames(10);
        // The speed is handed over in metres per second: 25 / 3.6 is about 6.94. Stopping from
        // there within 8 m needs a mean slowing of about 3 m/s², from v² / 2d = 48.2 / 16.
        rig.place(kRoad, 0, 25 / 3.6f);
        const Stop s = brakeToAStop(rig);
        expectAStop(s, 8.0f);
        std::printf("%s: 25 km/h to a stop in %.2f m, %.2f s\n", describe(c).c_str(), s.distance, s.seconds);
        // Standing, the brake control now backs the bike up.
        rig.seconds(2);
        // Nothing has released the brake since brakeToAStop, so these two seconds are the same
        // press carried on past the stop.
        EXPECT_TRUE(rig.hub->reverse);
        EXPECT_LT(rig.forwardSpeed(), -0.3f);
    }
}

// Faster than the legs go: the speed a bike reaches down a long hill.
TEST(RideFeel, TheBrakeStopsEveryBikeFromFiftyKmh) {
    for (int bike = 1; bike <= 3; ++bike) {
        SCOPED_TRACE(bike);
        // buyBrake is not called here, so the brake stays at whatever level the garage save holds.
        BikeRig rig(bike, Save::Garage);
        rig.frames(10);
        rig.place(kRoad, 0, 50 / 3.6f);
        const Stop s = brakeToAStop(rig);
        // 50 km/h is about 13.9 m/s, so 40 m asks for a mean slowing of about 2.4 m/s².
        expectAStop(s, 40.0f);
        std::printf("bike %d, garage brake: 50 km/h to a stop in %.2f m, %.2f s\n", bike, s.distance, s.seconds);
    }
}

TEST(RideFeel, TheBrakeStopsEveryBikeFromItsTopSpeedAtEveryBrakeLevel) {
    for (const BrakeCase& c : brakeMatrix()) {
        SCOPED_TRACE(describe(c));
        BikeRig rig(c.bike, c.save);
        buyBrake(rig, c);
        rig.frames(10);
        rig.place(kRoad, 0, 0);
        Constants::accel = true;
        // The top speed is not set but ridden up to from rest, so it is whatever this bike reaches
        // in 20 s of pedalling.
        rig.seconds(20);
        const Stop s = brakeToAStop(rig);
        // Without this a bike that barely pulled away would pass the stopping distance for the
        // wrong reason.
        EXPECT_GT(s.from, 20.0f);
        expectAStop(s, 16.0f);
        std::printf("%s: top speed %.1f km/h to a stop in %.2f m, %.2f s\n", describe(c).c_str(), s.from, s.distance, s.seconds);
    }
}

namespace {
// The height of the bike's own up axis, which is the cosine of its tilt from vertical in whatever
// direction: 1 upright, 0 on its side, below 0 upside down. The 0.85 used below allows about 32
// degrees.
float upness(const BikeRig& rig) { return (rig.body->rotation() * Vec3(0, 1, 0)).y; }
} // namespace

TEST(RideFeel, AWheelieHeldAnyTimeLiftsTheFrontHoldsItAndComesDownOnBothWheels) {
    for (int bike = 1; bike <= 3; ++bike)
    for (float held : {0.2f, 0.5f, 1.0f, 3.0f, 10.0f}) {
        SCOPED_TRACE("bike " + std::to_string(bike) + ", held " + std::to_string(held) + " s");
        BikeRig rig(bike, Save::Garage);
        rig.frames(10);
        rig.place(kRoad, 0, 20 / 3.6f);
        Constants::accel = true;
        rig.seconds(0.5f);
        // The pitch while pedalling on both wheels is the level the landing is compared with,
        // since pedalling itself may tilt the bike a little.
        const float riding = rig.pitch();
        Constants::wheeling = true;
        // The starting values lie at the far end of each range, so the first sample replaces them.
        float highest = -90, lowestUp = 1, lowest = 90;
        bool frontUp = false;
        // Rounding keeps a product just under a whole number from losing a frame: 0.2 s gives 12
        // frames.
        const int frames = static_cast<int>(std::lround(held * 60));
        for (int f = 0; f < frames; ++f) {
            rig.frames(1);
            highest = std::max(highest, rig.pitch());
            // The first half of the hold is the rise and would spoil the minimum. For a 1 s hold,
            // sampling begins at frame 31 of 60.
            if (f > frames / 2) lowest = std::min(lowest, rig.pitch());
            lowestUp = std::min(lowestUp, upness(rig));
            frontUp |= !rig.front->isGrounded();
        }
        Constants::wheeling = false;
        EXPECT_TRUE(frontUp) << "the front wheel leaves the ground";
        // A tap of 0.2 s has only 12 frames to lift the front, so less height is asked of it.
        EXPECT_GT(highest, held < 0.3f ? 8.0f : 15.0f);
        EXPECT_LT(highest, 32.0f) << "a wheelie, not a loop";
        if (held >= 1.0f) EXPECT_GT(lowest, 15.0f) << "held, it stays up";
        float after = 90;
        // Three seconds for the landing, with the pedals still held. The uprightness minimum
        // carries on from the hold, so a fall in either part shows.
        for (int f = 0; f < 180; ++f) {
            rig.frames(1);
            lowestUp = std::min(lowestUp, upness(rig));
            after = std::min(after, rig.pitch());
        }
        EXPECT_GT(lowestUp, 0.85f) << "never over, never on its side";
        EXPECT_NEAR(rig.pitch(), riding, 1.0f) << "down again";
        EXPECT_GT(after, riding - 6.0f) << "the front lands without a nose-dive";
        EXPECT_TRUE(rig.front->isGrounded());
        EXPECT_TRUE(rig.rear->isGrounded());
        EXPECT_LT(std::abs(rig.roll()), 5.0f);
        EXPECT_GT(rig.speedKmh(), 15.0f) << "and rides on";
        std::printf("bike %d wheelie held %.1f s at 20 km/h: highest %.1f deg, %.1f deg after landing (riding %.1f)\n", bike,
                    held, highest, rig.pitch(), riding);
    }
}

TEST(RideFeel, WheelieTapsAtRestDoNoHarm) {
    BikeRig rig;
    rig.frames(30);
    // Each round is 0.1 s pressed and 0.2 s released, so the next tap comes before the bike has
    // had long to settle.
    for (int tap = 0; tap < 6; ++tap) {
        Constants::wheeling = true;
        rig.frames(6);
        Constants::wheeling = false;
        rig.frames(12);
    }
    rig.seconds(1);
    EXPECT_NEAR(rig.pitch(), 0.0f, 1.0f);
    EXPECT_LT(std::abs(rig.roll()), 1.0f);
    EXPECT_LT(rig.speedKmh(), 0.5f);
    Constants::accel = true;
    rig.seconds(3);
    EXPECT_GT(rig.speedKmh(), 12.0f) << "and it rides off";
}

TEST(RideFeel, LetGoAt25KmhEveryBikeRollsOnWellOverAHundredMetres) {
    for (int bike = 1; bike <= 3; ++bike) {
        SCOPED_TRACE(bike);
        BikeRig rig(bike, Save::Fresh);
        rig.frames(10);
        rig.place(kRoad, 0, 25 / 3.6f);
        rig.seconds(1);
        const float afterASecond = rig.speedKmh();
        // Starts at 60 because the second ridden above belongs to the coasting time; the loop
        // gives up after 240 s in all.
        int frames = 60;
        while (rig.speedKmh() > 1.0f && frames < 60 * 240) {
            rig.frames(1);
            ++frames;
        }
        // The bike was placed at z = 0 on a road heading +z, so its z is the distance rolled,
        // first second included.
        const float distance = rig.position().z;
        EXPECT_GT(afterASecond, 23.5f) << "a bicycle keeps its speed when the rider stops pedalling";
        EXPECT_GT(distance, 120.0f);
        EXPECT_LT(distance, 700.0f) << "and yet it comes to a stop";
        EXPECT_LT(std::abs(rig.position().x), 2.0f) << "straight on";
        EXPECT_LT(std::abs(rig.roll()), 5.0f);
        std::printf("bike %d coasting from 25 km/h: %.1f km/h after 1 s, down to 1 km/h after %.0f m in %.0f s\n", bike,
                    afterASecond, distance, frames / 60.0f);
    }
}

TEST(RideFeel, LetGoAt60KmhTheAirSlowsTheBikeLikeABicyclesAir) {
    BikeRig rig;
    rig.frames(10);
    rig.place(kRoad, 0, 60 / 3.6f);
    const float v0 = glm::length(rig.body->velocity());
    rig.seconds(0.5f);
    // Mean slowing over half a second, as a share of gravity: losing 0.5 m/s gives 1 m/s², or
    // about 0.10 g.
    const float g = (v0 - glm::length(rig.body->velocity())) / 0.5f / 9.81f;
    EXPECT_GT(g, 0.02f);
    EXPECT_LT(g, 0.2f) << "not the wall of air it was (1 g)";
    std::printf("bike 1 let go at 60 km/h: slows at %.3f g\n", g);
}

TEST(RideFeel, ThePedalsLiftTheNoseALittleAndTheBrakeDipsIt) {
    for (int bike = 1; bike <= 3; ++bike) {
        SCOPED_TRACE(bike);
        BikeRig rig(bike, Save::Fresh);
        rig.frames(10);
        rig.place(kRoad, 0, 0);
        rig.seconds(2);
        // Pulling away is measured against the bike at rest, and braking against the steady ride
        // further down, so each difference shows one control's effect.
        const float standing = rig.pitch();
        Constants::accel = true;
        float pedalling = -90;
        for (int f = 0; f < 90; ++f) {
            rig.frames(1);
            pedalling = std::max(pedalling, rig.pitch());
        }
        // Six more seconds let the pull-away pass before the second reference pitch is read.
        rig.seconds(6);
        const float cruising = rig.pitch();
        Constants::accel = false;
        Constants::brake = true;
        float braking = 90;
        for (int f = 0; f < 40; ++f) {
            rig.frames(1);
            braking = std::min(braking, rig.pitch());
        }
        Constants::brake = false;
        EXPECT_GT(pedalling - standing, 0.3f) << "pulling away lifts the nose";
        EXPECT_LT(pedalling - standing, 4.0f) << "a little";
        EXPECT_LT(braking - cruising, -0.3f) << "the brake dips the nose";
        EXPECT_GT(braking - cruising, -5.0f) << "a little";
        std::printf("bike %d pitch, nose up positive: standing %.2f deg, pulling away %+.2f, braking from %.0f km/h %+.2f\n",
                    bike, standing, pedalling - standing, 25.0, braking - cruising);
    }
}

// The whole road of a new player through the real executable: the main menu's Play opens the
// garage (which seeds the upgrades), Next, the first mode, level 1; pedal, then hold BRAKE.
TEST(RideFeel, ThroughTheGarageToTheFirstLevelTheBrakeStopsTheBikeAndThenBacksItUp) {
    const std::string script =
        "0.5 call * MainMenu.Play\n1.0 call * CarSelection.Next\n1.5 call * GameMode.Mode1\n"
        "2.0 call * LevelSelection.SelectLevel 1\n3.0 set Constants.accel true\n"
        "9.0 set Constants.accel false\n9.0 set Constants.brake true\n";
    // Every call is a new process with its own empty data folder and the same script, ended at a
    // different time. The three dumps therefore serve as three moments of one ride, which holds
    // only while runs repeat closely.
    auto ride = [&](double seconds) {
        testing_support::TempDir data;
        const auto r = testing_support::runGame({"--headless", "--data-dir", data.path().string(), "--seconds",
                                                 std::to_string(seconds), "--dump-state"},
                                                script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.dump["scene"], 1) << "the menus led to the ride";
        return r.dump;
    };
    // The moments are the end of pedalling, 1.5 s into the braking and 3 s into it.
    const auto pedalled = ride(9.0), braking = ride(10.5), standing = ride(12.0);
    ASSERT_TRUE(pedalled["player"].is_object());
    EXPECT_NEAR(pedalled["settings"]["brakebike0"].get<double>(), 0.3, 1e-6) << "the garage seeded the brake";
    EXPECT_GT(pedalled["bikeSpeed"].get<double>(), 20.0);
    const double z0 = pedalled["player"]["position"][2].get<double>();
    const double z1 = braking["player"]["position"][2].get<double>();
    const double z2 = standing["player"]["position"][2].get<double>();
    // From 25 km/h, for example, the bike must be below 7.5 after 1.5 s.
    EXPECT_LT(braking["bikeSpeed"].get<double>(), pedalled["bikeSpeed"].get<double>() * 0.3) << "BRAKE slows the bike";
    EXPECT_GT(z1, z0);
    EXPECT_LT(z1 - z0, 8.0);
    EXPECT_LT(z2, z1) << "stopped, the brake held backs the bike up";
    EXPECT_LE(standing["bikeSpeed"].get<double>(), 4.1);
}

// Its low centre of mass swings a fallen bike back up; its wheels meet the road already deep in
// it as they come within the slope limit, and must set it down rather than throw it up.
TEST(RideFeel, ABikeLaidOnItsSideSwingsBackOntoItsWheelsWithoutALeap) {
    for (float lean : {70.0f, 90.0f, 110.0f}) {
        SCOPED_TRACE(lean);
        BikeRig rig;
        rig.frames(10);
        // The last angle is the lean: short of flat, flat, and past flat with the wheels higher
        // than the saddle side. upness starts near 0.34, 0 and -0.34.
        rig.bike->transform().setPositionAndRotation(Vec3(0, 0.4f, 0), eulerToQuat(Vec3(0, 30, lean)));
        float highest = 0;
        int onItsWheels = -1;
        for (int f = 0; f < 180; ++f) {
            rig.frames(1);
            highest = std::max(highest, rig.position().y);
            // Only the first frame that meets all three conditions is kept; 0.97 means within
            // about 14 degrees of upright.
            if (onItsWheels < 0 && upness(rig) > 0.97f && rig.front->isGrounded() && rig.rear->isGrounded()) onItsWheels = f;
        }
        EXPECT_LT(highest, 0.8f) << "a hop, not a leap";
        // Must end the test here, because the -1 of a bike that never got up would pass the check
        // for under 90 frames.
        ASSERT_GE(onItsWheels, 0);
        EXPECT_LT(onItsWheels, 90) << "on its wheels within 1.5 s";
        EXPECT_GT(upness(rig), 0.99f);
        std::printf("laid down at %.0f deg: on its wheels after %.2f s, rose at most %.2f m\n", lean, onItsWheels / 60.0f, highest);
    }
}

// The bicycle's physics step on bike1: set-up, torques from the controls, brakes, steering
// limits, the speed value, restarts, wheel visuals, the readout and the speed upgrade.
#include <gtest/gtest.h>

#include "BikeRig.h"
#include "engine/core/TextFormat.h"
#include "engine/render/MeshRenderer.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Gui.h"

using namespace engine;
using game::Constants;
using testing_support::BikeRig;

namespace {
// Whole fixed steps: one per frame.
void steps(BikeRig& rig, int n) { rig.frames(n, Time::fixedDeltaTime); }
} // namespace

TEST(BicycleCode, SetUpScalesTheBrakeAndReadsTheBike) {
    BikeRig rig;
    // The upgrade is saved after the rig is built but before its first step, which is when the
    // bike sets itself up and reads it. Written after that step, it would miss the brake power
    // checked below: 20 * 30 + 1000 * 0.2 = 800.
    rig.engine.settings().setFloat("brakebike0", 0.2f);
    // Taken before the first step because set-up moves the collider: it loses a twentieth of its
    // own local height, once.
    const float rearY = rig.rear->transform().localPosition().y;
    steps(rig, 1);
    EXPECT_NEAR(rig.code->frontBrakePower, 20 * 30 + 1000 * 0.2f, 1e-3f);
    EXPECT_EQ(rig.code->normalRearSuspSpring, 4600);
    EXPECT_NEAR(rig.code->baseDistance, 1.1f, 1e-5f);
    EXPECT_NEAR(rig.rear->transform().localPosition().y, rearY - rearY / 20, 1e-6f);
    EXPECT_TRUE(rig.body->interpolate);
    EXPECT_NEAR(rig.body->centerOfMass().y, -0.285f, 1e-6f);
    EXPECT_NEAR(rig.body->inertiaTensor().x, 32.0f, 1e-3f) << "moving the centre of mass kept the inertia";
    EXPECT_TRUE(rig.code->rearPend);
}

TEST(BicycleCode, ButtonThrottleDrivesTheRearWheelWithoutTheFullPowerBranch) {
    BikeRig rig;
    Constants::accel = true;
    steps(rig, 100);
    // 400 * 0.8992806 is about 359.7, against the flat 480 that the swipe throttle gives.
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, 400.0f * 0.8992806f);
    EXPECT_EQ(rig.rear->suspensionSpring.spring, 4600.0f) << "restored every step";
    EXPECT_EQ(rig.front->brakeTorque, 0.0f);
    const float v = glm::length(rig.body->velocity());
    EXPECT_GT(v, 3.0f);
    // Both drags are set from the speed during a step, while v is read after it, hence the loose
    // tolerances. At 4 m/s the angular drag would be 7 + 4 / 20 = 7.2.
    EXPECT_NEAR(rig.body->angularDrag, 7 + v / 20, 0.05f);
    EXPECT_NEAR(rig.body->drag, v / 210 * rig.code->airRes, 0.005f);
}

TEST(BicycleCode, SwipeThrottleTakesTheFullPowerBranch) {
    // The second argument turns swipe mode on. No accel flag is set in this test, so the mode
    // itself supplies the throttle.
    BikeRig rig(false, true);
    steps(rig, 20);
    EXPECT_FLOAT_EQ(rig.rear->motorTorque, 480.0f);
    EXPECT_EQ(rig.body->angularDrag, 20.0f);
    EXPECT_EQ(rig.rear->suspensionSpring.spring, 200000.0f);
    // The 1.1 is the baseDistance found at set-up. The centre of mass moves back to -(1.38 -
    // 0.7857), about -0.594.
    EXPECT_NEAR(rig.code->CoM->localPosition().z, -(1.38f - 1.1f / 1.4f), 1e-5f);
}

TEST(BicycleCode, BrakingLosesRearGripStepByStepAndRecovers) {
    BikeRig rig;
    rig.engine.settings().setFloat("brakebike0", 0.2f);
    Constants::accel = true;
    steps(rig, 200);
    Constants::accel = false;
    Constants::brake = true;
    // Two steps are needed: the controls turn the flag into rearBrakeOn, and the bike then acts on
    // it.
    steps(rig, 2);
    ASSERT_TRUE(rig.hub->rearBrakeOn);
    // Half of the front brake power goes to the rear wheel: (600 + 200) * 0.5 = 400.
    EXPECT_NEAR(rig.rear->brakeTorque, (20 * 30 + 200) * 0.5f, 1e-3f) << "15 x the editor value + 500 x the upgrade";
    EXPECT_EQ(rig.front->forceAppPointDistance, 0.25f);
    const float first = rig.rear->sidewaysFriction.stiffness;
    steps(rig, 1);
    EXPECT_LT(rig.rear->sidewaysFriction.stiffness, first);
    // Under the brake the rear stiffness starts from 0.9 and loses the current stiffPowerGain,
    // which grows with each braked step, so the grip keeps falling.
    EXPECT_NEAR(rig.rear->sidewaysFriction.stiffness, 0.9f - rig.code->stiffPowerGain, 1e-6f);
    Constants::brake = false;
    // This step lets the release reach the bike. The gain is read only afterwards, so that the
    // next step shows exactly one decay of 0.05, stopped at zero.
    steps(rig, 1);
    const float gain = rig.code->stiffPowerGain;
    steps(rig, 1);
    EXPECT_NEAR(rig.code->stiffPowerGain, std::max(0.0f, gain - 0.05f), 1e-6f);
    EXPECT_NEAR(rig.front->sidewaysFriction.stiffness, 1 - rig.code->stiffPowerGain, 1e-6f);
    // Thirty steps of 0.05 can remove a gain of up to 1.5, after which the rear is back at full
    // stiffness, not at the braking base of 0.9.
    steps(rig, 30);
    EXPECT_EQ(rig.rear->sidewaysFriction.stiffness, 1.0f);
}

TEST(BicycleCode, BrakingWithTheFrontWheelInTheAirReleasesEverything) {
    BikeRig rig;
    steps(rig, 10);
    // The front wheel just past the edge of the drop platform.
    rig.place(Vec3(100, 1.02f, 239.52f), 0, 0);
    // place() with a speed of 0 leaves both wheels at 0 rpm, so the rear one is spun by hand. A
    // wheel at rest would lead to reverse instead of braking.
    rig.rear->setRpm(50);
    Constants::brake = true;
    steps(rig, 1); // the controls see a rolling wheel and brake
    rig.rear->setRpm(50);
    steps(rig, 1);
    ASSERT_TRUE(rig.hub->rearBrakeOn);
    EXPECT_TRUE(rig.code->isFrontWheelInAir);
    // The hub still asks for the rear brake here, so the zero comes from the airborne front wheel
    // and not from a released control.
    EXPECT_EQ(rig.rear->brakeTorque, 0.0f);
    EXPECT_EQ(rig.rear->motorTorque, 0.0f);
}

TEST(BicycleCode, HoldingBrakeAtRestReversesWithATorqueThatFadesWithSpeed) {
    BikeRig rig;
    steps(rig, 50);
    Constants::brake = true;
    steps(rig, 2);
    ASSERT_TRUE(rig.hub->reverse);
    // The torque runs from -200 at rest through -100 at 2 km/h to 0 at 4 km/h. The minus sign
    // drives the wheel backwards.
    EXPECT_NEAR(rig.rear->motorTorque, game::bicycle_code::bikeSpeed * 50 - 200, 1e-3f);
    steps(rig, 200);
    // The published speed has no sign: it stays positive while the bike rolls backwards, so the
    // direction has to be checked through forwardSpeed().
    const float kmh = game::bicycle_code::bikeSpeed;
    EXPECT_GT(kmh, 2.0f);
    EXPECT_LE(kmh, 4.0f) << "the torque is gone at 4 km/h";
    EXPECT_LT(rig.forwardSpeed(), 0.0f) << "backwards";
    // The torque was set from the speed known during the step, so a difference of up to 0.5 km/h,
    // or 25 units of torque, is allowed.
    EXPECT_NEAR(rig.rear->motorTorque, kmh * 50 - 200, 0.5f * 50);
}

TEST(BicycleCode, SteeringAngleFollowsTheCurveAndTheSideFlag) {
    BikeRig rig;
    steps(rig, 10);
    Constants::steerleft = true;
    // Half a second of ordinary frames gives Horizontal time to reach its full -1 before the angle
    // is measured.
    rig.frames(30);
    ASSERT_EQ(rig.hub->Horizontal, -1.0f);
    steps(rig, 1);
    EXPECT_NEAR(rig.front->steerAngle, -30.0f, 1e-3f) << "full left at rest";
    // At full lock the angle is the curve's limit for the speed plus 10 degrees to the same side:
    // 20 + 10 at rest, 1 + 10 at 100 km/h.
    rig.body->setVelocity(rig.bike->transform().forward() * (100 / 3.6f));
    steps(rig, 1);
    EXPECT_NEAR(rig.front->steerAngle, -11.0f, 0.01f) << "full left at 100 km/h";
    rig.body->setVelocity(Vec3(0.0f));
    Constants::steerleft = false;
    // A frame with neither flag comes first, so that the two are raised together and neither side
    // has a head start.
    rig.frames(1);
    Constants::steerleft = Constants::steerright = true; // both flags from straight: straight
    rig.frames(1);
    ASSERT_EQ(rig.hub->Horizontal, 0.0f);
    steps(rig, 1);
    EXPECT_EQ(rig.front->steerAngle, 0.0f);
}

TEST(BicycleCode, SpeedIsPublishedToATenthAndCutForTheControls) {
    BikeRig rig;
    steps(rig, 30);
    rig.body->setVelocity(rig.bike->transform().forward() * 0.35f);
    steps(rig, 1);
    EXPECT_NEAR(game::bicycle_code::bikeSpeed, 1.3f, 1e-6f) << "0.35 m/s: 12.6 tenths round to 13";
    // The controls pick up the published value a step later, and they keep whole km/h: 1.3 becomes
    // 1.
    steps(rig, 1);
    EXPECT_EQ(Constants::orignalspeed, 1);
}

TEST(BicycleCode, RestartLiftsEveryStepAndTheFullRestartGoesToTheStart) {
    BikeRig rig;
    steps(rig, 5);
    rig.place(Vec3(50, 20, 50), 30, 0);
    // Without gravity the restart's lift is the only thing that changes the height, so the three
    // steps can be added up exactly.
    rig.body->useGravity = false;
    const float y0 = rig.position().y;
    rig.hub->restartBike = true;
    steps(rig, 3);
    EXPECT_NEAR(rig.position().y - y0, 0.3f, 1e-4f) << "0.1 in each of three steps";
    rig.hub->restartBike = false;
    rig.body->useGravity = true;
    rig.code->crashed = true;
    // The full restart is asked for with both flags up. restartBike alone lifts the bike where it
    // is, as the three steps above show.
    rig.hub->restartBike = rig.hub->fullRestartBike = true;
    steps(rig, 1);
    rig.hub->restartBike = rig.hub->fullRestartBike = false;
    EXPECT_FALSE(rig.code->crashed);
    EXPECT_NEAR(glm::length(rig.position() - Vec3(0, 1.1f, -11)), 0.0f, 0.01f);
    EXPECT_NEAR(rig.heading(), 0.0f, 1e-3f);
}

TEST(BicycleCode, RestartPutsAFallenBikeBackOnItsWheels) {
    BikeRig rig;
    steps(rig, 10);
    // Heading 40 and roll 80 degrees: far enough over to count as fallen, with a heading that a
    // reset to zero would not match.
    rig.bike->transform().setRotation(eulerToQuat(Vec3(0, 40, 80)));
    // Lying on its side, before its low centre of mass swings it back up by itself.
    steps(rig, 10);
    ASSERT_GT(std::abs(rig.roll()), 40.0f) << "fallen over";
    // Measured after the fall, since the bike may have turned while it lay there.
    const float heading = rig.heading();
    rig.hub->restartBike = true;
    steps(rig, 1);
    rig.hub->restartBike = false;
    EXPECT_NEAR(rig.roll(), 0.0f, 0.5f);
    EXPECT_NEAR(rig.heading(), heading, 0.5f) << "keeps its heading";
    Constants::accel = true;
    steps(rig, 250);
    EXPECT_LT(std::abs(rig.roll()), 3.0f);
    EXPECT_GT(rig.speedKmh(), 15.0f);
}

TEST(BicycleCode, CrashedBikesDoNotDrive) {
    BikeRig rig;
    // Throttle and steering are both held below, so the zero torque and the zero angle can only
    // come from the crashed flag.
    rig.code->crashed = true;
    Constants::accel = true;
    Constants::steerright = true;
    steps(rig, 100);
    EXPECT_EQ(rig.rear->motorTorque, 0.0f);
    EXPECT_EQ(rig.front->steerAngle, 0.0f);
    EXPECT_LT(rig.speedKmh(), 0.5f);
}

TEST(BicycleCode, TheWheelieLiftsTheNoseAtRidingSpeedAndNotAtRest) {
    BikeRig rig;
    steps(rig, 30);
    const float resting = rig.pitch();
    Constants::wheeling = true;
    steps(rig, 5);
    EXPECT_NEAR(rig.pitch(), resting, 0.5f) << "standing still there is nothing to lift";
    Constants::wheeling = false;
    rig.place(Vec3(0, 0.02f, 0), 0, 20 / 3.6f);
    // A few steps let the bike settle after being placed, so that the riding pitch is a fair base
    // for the lift of the single step that follows.
    steps(rig, 5);
    const float riding = rig.pitch();
    Constants::wheeling = true;
    steps(rig, 1);
    const float lifted = rig.pitch() - riding;
    EXPECT_GT(lifted, 1.0f) << "the front comes up";
    EXPECT_LT(lifted, 10.0f) << "at a rider's pace, not a jerk";
    Constants::wheeling = false;
}

TEST(BicycleCode, VisibleWheelsSitOnTheGroundAndSpin) {
    BikeRig rig;
    // Child 0 of each wheel collider is the visible wheel. The collider itself does not show the
    // suspension travel or the spin.
    Transform& rearWheel = *rig.rear->transform().child(0);
    Transform& frontWheel = *rig.front->transform().child(0);
    Constants::accel = true;
    steps(rig, 100);
    EXPECT_NEAR(frontWheel.position().y, 0.34f, 0.01f);
    EXPECT_NEAR(rearWheel.position().y, 0.34f, 0.01f);
    EXPECT_FALSE(rig.code->isFrontWheelInAir);
    const Quat turn = rearWheel.localRotation();
    steps(rig, 1);
    // Turns per minute to degrees per step: at 120 rpm the wheel makes 2 turns, or 720 degrees, a
    // second, times the length of the step.
    const float degrees = rig.rear->rpm() / 60 * 360 * Time::fixedDeltaTime;
    // The inverse of the old rotation times the new one leaves just this step's turn. Whole turns
    // cannot be seen in a rotation, hence the remainder by 360.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(turn) * rearWheel.localRotation())), std::fmod(degrees, 360.0f), 0.5f);
    // The swing arm follows the rear wheel.
    EXPECT_NEAR(wrapDegrees(rig.code->rearPendulumn->localEulerAngles().x + 180) - 180,
                rearWheel.localPosition().y * 100 - 8, 0.01f);
}

TEST(BicycleCode, WithoutASwingArmTheRearWheelOnlySpins) {
    BikeRig rig;
    // Removed before the first step, so set-up already finds no swing arm and leaves rearPend
    // false.
    rig.code->rearPendulumn = nullptr;
    Transform& rearWheel = *rig.rear->transform().child(0);
    const Vec3 mesh = rearWheel.localPosition();
    Constants::accel = true;
    steps(rig, 60);
    EXPECT_FALSE(rig.code->rearPend);
    // The mesh sits a fixed 0.15 * 0.25 = 0.0375 below where it was built, even after a ride,
    // instead of following the suspension.
    EXPECT_NEAR(glm::length(rearWheel.localPosition() - (mesh - Vec3(0, 0.15f * 0.25f, 0))), 0.0f, 1e-6f);
}

TEST(BicycleCode, TheReadoutShowsTheSpeedAndLightsRearInReverse) {
    BikeRig rig;
    // Looks the label up afresh on each call, so no pointer into the list is kept across frames.
    // It gives null when REAR is not drawn.
    auto rearLabel = [&]() -> const GuiLabel* {
        for (const GuiLabel& l : rig.engine.gui().labels())
            if (l.text == "REAR") return &l;
        return nullptr;
    };
    Constants::accel = true;
    steps(rig, 150);
    ASSERT_NE(rearLabel(), nullptr);
    EXPECT_EQ(rearLabel()->color, Vec4(0.5f, 0.5f, 0.5f, 1)) << "grey going forward";
    EXPECT_EQ(rearLabel()->fontSize, 14);
    // Text and size must match on the same label, so the same number in smaller type elsewhere
    // does not count.
    bool speedShown = false;
    for (const GuiLabel& l : rig.engine.gui().labels())
        speedShown |= l.text == fmt::whole(game::bicycle_code::bikeSpeed) && l.fontSize == 40;
    EXPECT_TRUE(speedShown);
    Constants::accel = false;
    Constants::brake = true;
    steps(rig, 200);
    ASSERT_TRUE(rig.hub->reverse);
    EXPECT_TRUE(game::bicycle_code::isReverseOn);
    EXPECT_EQ(rearLabel()->color, Vec4(1, 0, 0, 1)) << "red in reverse";
}

TEST(BicycleCode, EachSpeedUpgradeRaisesTheTopSpeedByAFewPerCent) {
    // Each run gets its own rig, whose constructor clears the static control flags, so the
    // throttle has to be set after it. Fifteen seconds bring the bike up to its top speed.
    auto topSpeed = [](float upgrade) {
        BikeRig rig;
        rig.engine.settings().setFloat("speedbike0", upgrade);
        Constants::accel = true;
        rig.seconds(15);
        return rig.speedKmh();
    };
    // One level bought (0.1 more) from a fresh bike, from the middle and at the top.
    for (float from : {0.0f, 0.4f, 0.9f}) {
        const float before = topSpeed(from), after = topSpeed(from + 0.1f);
        // From 25 km/h, one level must give more than 25.5 and less than 26.5.
        EXPECT_GT(after, before * 1.02f) << from;
        EXPECT_LT(after, before * 1.06f) << from;
    }
}

// The drive signal lights a band across the rear hub, on every bike: black while coasting,
// green while pedalling, red under the rear brake. The tyres keep their rubber colour.
TEST(BicycleCode, TheDriveSignalLightsTheRearHubBandAndLeavesTheTyresAlone) {
    const Vec4 black(0, 0, 0, 1), green(0, 1, 0, 1), red(1, 0, 0, 1);
    for (int bike : {0, 1, 2}) {
        SCOPED_TRACE("bike " + std::to_string(bike + 1));
        BikeRig rig(bike + 1, testing_support::Save::Fresh);
        Transform& wheels = rig.bike->transform();
        auto colourOf = [&](const char* path) {
            Transform* t = wheels.find(path);
            // A path that is not found gives -1 in every channel, which matches none of the
            // expected band colours.
            return t ? t->object().getComponent<MeshRenderer>()->sharedMaterial()->color : Vec4(-1);
        };
        // The rubber colours are read before the first step, while no drive signal has been
        // applied yet.
        const Vec4 rubber = colourOf("coll_rear_wheel/rear_wheel");
        const Vec4 frontRubber = colourOf("coll_front_wheel/front_wheel");
        ASSERT_NE(wheels.find("coll_rear_wheel/rear_wheel/drive_band"), nullptr);
        EXPECT_EQ(wheels.find("coll_front_wheel/front_wheel/drive_band"), nullptr) << "only the driven wheel signals";
        // Braking is looked at within a few steps, while the bike still rolls: held on at a
        // standstill, the brake becomes reverse, which is a drive again.
        struct Step { const char* what; bool accel, brake; int steps; Vec4 band; };
        // The order matters, because all four run on one rig: braking needs the speed gained by
        // the 100 steps of pedalling.
        for (const Step& s : {Step{"standing", false, false, 10, black}, Step{"pedalling", true, false, 100, green},
                              Step{"braking", false, true, 3, red}, Step{"coasting", false, false, 3, black}}) {
            SCOPED_TRACE(s.what);
            Constants::accel = s.accel;
            Constants::brake = s.brake;
            steps(rig, s.steps);
            EXPECT_EQ(colourOf("coll_rear_wheel/rear_wheel/drive_band"), s.band);
            EXPECT_EQ(colourOf("coll_rear_wheel/rear_wheel"), rubber);
            // The front wheel has no band: it is kept black, as a tyre is.
            const Vec4 front = colourOf("coll_front_wheel/front_wheel");
            // The front wheel may turn darker, but its brightest channel must not rise above what
            // it was at the start.
            EXPECT_LE(std::max({front.x, front.y, front.z}), std::max({frontRubber.x, frontRubber.y, frontRubber.z}));
        }
    }
}

// The ride controls bridge: the three modes, the brake step, the steering ramps and the
// figure switches, in a scene built in code.
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "TestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/controlHub.h"
#include "game/bike/keyboardControls.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::controlHub;
using game::keyboardControls;
using testing_support::LogCapture;

namespace {

// Scene for the ride controls: the hub and the bridge share one object, and the rear wheel, both
// figures and the water sound are separate tagged objects. A test sets the flags in Constants,
// runs frames and reads the result from the hub.
class Controls {
public:
    // Constants are global, so they are reset first and no test inherits the flags of the one
    // before. A test must therefore set its flags after building this, or they are lost.
    explicit Controls(bool touchcontrols = false, bool swipe = false) {
        Constants::resetToLaunch();
        engine.openEmptyScene(1);
        Scene& s = engine.scene();
        Object& scenario = s.createObject("gameScenario");
        hub = &scenario.addComponent<controlHub>();
        bridge = &scenario.addComponent<keyboardControls>();
        bridge->touchcontrols = touchcontrols;
        bridge->swipe = swipe;
        Object& w = s.createObject("coll_rear_wheel");
        w.setTag("wheel");
        wheel = &w.addComponent<WheelCollider>();
        // With no damping, the rpm a test sets is not slowed by damping before the bridge reads
        // it.
        wheel->wheelDampingRate = 0.0f;
        biker = figure("rider", "biker");
        passenger = figure("passenger", "pickup1");
        Object& water = s.createObject("splash");
        water.setTag("waterrow");
        this->water = &water.addComponent<AudioSource>();
        // Two seconds of tone outlast a frame of 1/60 s, so the source still counts as playing
        // when a test looks.
        this->water->clip = audiotest::tone(2.0f);
    }
    // The scene owns the animator; the returned pointer dangles once the figure is destroyed.
    Animator* figure(const char* name, const char* tag) {
        Object& o = engine.scene().createObject(name);
        o.setTag(tag);
        auto& a = o.addComponent<Animator>();
        a.setBools({"race", "idle"});
        return &a;
    }
    // The touch goes in between beginFrame and runFrame, so that the scripts of this same frame
    // see it.
    void frame(const Touch* touch = nullptr) {
        engine.beginFrame(1.0f / 60.0f);
        if (touch) engine.input().touchEvent(touch->fingerId, touch->phase, touch->position);
        engine.runFrame();
    }
    // Both flags are checked: a figure with both set, or neither, is neither racing nor idle.
    static bool racing(const Animator* a) { return a->getBool("race") && !a->getBool("idle"); }
    static bool idle(const Animator* a) { return !a->getBool("race") && a->getBool("idle"); }

    // The pointers below lead into this engine's scene and are valid only while it lives.
    Engine engine;
    controlHub* hub;
    keyboardControls* bridge;
    WheelCollider* wheel;
    Animator* biker;
    Animator* passenger;
    AudioSource* water;
};

} // namespace

TEST(RideControls, ButtonModeAcceleratesJustBelowFullPower) {
    Controls c;
    Constants::accel = true;
    // The value is the same from the first frame to the fifth: the throttle is not ramped as the
    // steering is.
    for (int i = 0; i < 5; ++i) {
        c.frame();
        EXPECT_EQ(c.hub->Vertical, 0.8992806f);
        EXPECT_LT(c.hub->Vertical, 0.9f);
    }
    EXPECT_EQ(Constants::bikespeed, 400.0f);
    EXPECT_TRUE(Controls::racing(c.biker));
    EXPECT_TRUE(Controls::racing(c.passenger));
    Constants::accel = false;
    c.frame();
    EXPECT_EQ(c.hub->Vertical, 0.0f) << "released: coasting at once";
    EXPECT_FALSE(c.hub->rearBrakeOn);
    EXPECT_FALSE(c.hub->reverse);
    EXPECT_TRUE(Controls::idle(c.biker));
    EXPECT_TRUE(Controls::idle(c.passenger));
}

TEST(RideControls, TheBrakeBrakesWhileRollingAndReversesWhenStill) {
    struct Case { float rpm; bool accelToo; bool brakes; };
    // The limit is 0.1 rpm and belongs to braking: 0.05 reverses, 0.1 brakes. The sign counts, so
    // -30 reverses although the wheel turns fast. In the cases with the throttle held too, the
    // brake still decides.
    for (Case k : {Case{0.05f, false, false}, Case{0.1f, false, true}, Case{250.0f, true, true}, Case{-30.0f, false, false},
                   Case{0.0f, true, false}}) {
        for (bool touch : {false, true}) {
            Controls c(touch);
            LogCapture log(c.engine);
            c.wheel->setRpm(k.rpm);
            Constants::brake = true;
            Constants::accel = k.accelToo;
            c.frame();
            EXPECT_EQ(c.hub->rearBrakeOn, k.brakes) << k.rpm << (touch ? " touch" : " buttons");
            EXPECT_EQ(c.hub->reverse, !k.brakes) << k.rpm;
            if (touch)
                EXPECT_EQ(c.hub->Vertical, 0.0f) << k.rpm << ": touch mode ends the frame without steering at rest";
            else
                EXPECT_EQ(c.hub->Vertical, k.brakes ? -1.0f : 1.0f) << k.rpm << ": the brake's value replaces the throttle";
            EXPECT_EQ(log.count("brake"), 1);
        }
    }
}

TEST(RideControls, SteeringRampsToFullLockAndLetsGoAtOnce) {
    Controls c;
    Constants::steerleft = true;
    c.frame();
    EXPECT_NEAR(c.hub->Horizontal, -0.05f, 1e-6f);
    int frames = 1;
    // The cap of 100 makes a ramp that stalls fail on the count below instead of hanging the test.
    while (c.hub->Horizontal > -1.0f && frames < 100) {
        c.frame();
        ++frames;
    }
    // Steps of 0.05 need 1 / 0.05 = 20 frames to full lock, the first frame above included.
    EXPECT_EQ(frames, 20);
    c.frame();
    EXPECT_EQ(c.hub->Horizontal, -1.0f) << "set back to the limit";
    EXPECT_TRUE(Controls::racing(c.biker));
    Constants::steerleft = false;
    c.frame();
    EXPECT_EQ(c.hub->Horizontal, 0.0f);
    Constants::steerright = true;
    // Thirty steps would reach 1.5 without the limit.
    for (int i = 0; i < 30; ++i) c.frame();
    EXPECT_EQ(c.hub->Horizontal, 1.0f);
}

TEST(RideControls, BothSteeringFlagsCancelAndRaceBothFigures) {
    Controls c;
    Constants::steerleft = Constants::steerright = true;
    // If one side won, ten frames would have built up 0.5 of lock.
    for (int i = 0; i < 10; ++i) {
        c.frame();
        EXPECT_EQ(c.hub->Horizontal, 0.0f);
    }
    EXPECT_TRUE(Controls::racing(c.biker));
    EXPECT_TRUE(Controls::racing(c.passenger));
}

TEST(RideControls, ADestroyedPassengerIsSkipped) {
    Controls c;
    Constants::accel = true;
    // The passenger is still there for this frame, so the bridge has already run with it before it
    // goes.
    c.frame();
    c.engine.scene().destroy(c.passenger->object());
    c.frame();
    Constants::accel = false;
    Constants::brake = true;
    Constants::steerright = true;
    // 60 rpm is above the reverse limit, so this frame takes the braking path, with steering,
    // while the passenger is gone.
    c.wheel->setRpm(60.0f);
    c.frame();
    EXPECT_TRUE(c.hub->rearBrakeOn);
    EXPECT_GT(c.hub->Horizontal, 0.0f);
}

TEST(RideControls, EveryFrameLogsBothSteeringFlags) {
    Controls c;
    LogCapture log(c.engine);
    Constants::steerright = true;
    c.frame();
    c.frame();
    EXPECT_EQ(log.count("leftFalse"), 2);
    EXPECT_EQ(log.count("rightTrue"), 2);
}

// The steps run on one scene and build on each other: each starts from the hub values and flags
// the previous one left.
TEST(RideControls, TouchModeThrottlesFromTheSteeringFlags) {
    Controls c(true);
    LogCapture log(c.engine);
    // A marker value: button and swipe mode would overwrite it with 400.
    Constants::bikespeed = 123.0f;
    // Both flags: cruise straight ahead, with the water sound.
    Constants::steerleft = Constants::steerright = true;
    c.frame();
    EXPECT_EQ(c.hub->Vertical, 0.8992806f);
    EXPECT_EQ(c.hub->Horizontal, 0.0f);
    EXPECT_TRUE(c.water->isPlaying());
    EXPECT_EQ(Constants::bikespeed, 123.0f) << "touch mode leaves the leg power alone";
    // One flag with a swipe delta: half throttle and the ramp.
    Constants::steerright = false;
    Constants::delta = 12.0f;
    c.frame();
    EXPECT_EQ(c.hub->Vertical, 0.5f);
    // One step from the 0 that cruising left.
    EXPECT_NEAR(c.hub->Horizontal, -0.05f, 1e-6f);
    // Without a delta, nothing changes.
    Constants::delta = 0.0f;
    // The left flag is still set, so a ramp that ignored the delta would now stand at -0.10.
    c.frame();
    EXPECT_EQ(c.hub->Vertical, 0.5f);
    EXPECT_NEAR(c.hub->Horizontal, -0.05f, 1e-6f);
    // A finger resting still clears both flags: the same frame ends at rest.
    Constants::steerleft = Constants::steerright = true;
    Touch still{0, Vec2(300, 200), Vec2(0), TouchPhase::Began};
    // The finger must land before it can rest, so the first frame delivers Began and only the
    // second Stationary.
    c.frame(&still);
    still.phase = TouchPhase::Stationary;
    c.frame(&still);
    EXPECT_FALSE(Constants::steerleft);
    EXPECT_FALSE(Constants::steerright);
    EXPECT_EQ(c.hub->Vertical, 0.0f);
    EXPECT_EQ(c.hub->Horizontal, 0.0f);
    EXPECT_FALSE(c.biker->enabled()) << "a resting finger stops the figures";
    EXPECT_TRUE(Controls::idle(c.biker));
    EXPECT_GE(log.count("stop"), 1);
    EXPECT_GE(log.count("count"), 2);
    EXPECT_GE(log.count("animspeed1"), 1);
}

TEST(RideControls, SwipeModeIsFullThrottleAlways) {
    // Swipe mode wins over touch mode when both are on, and needs no throttle flag in either case.
    for (bool touchToo : {false, true}) {
        Controls c(touchToo, true);
        for (int i = 0; i < 3; ++i) {
            c.frame();
            EXPECT_EQ(c.hub->Vertical, 1.0f);
            EXPECT_EQ(Constants::bikespeed, 400.0f);
        }
        Constants::steerright = true;
        c.frame();
        EXPECT_NEAR(c.hub->Horizontal, 0.05f, 1e-6f);
        EXPECT_FALSE(c.hub->rearBrakeOn);
        EXPECT_FALSE(c.hub->reverse);
    }
}

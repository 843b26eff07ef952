// The pedal crank and the stunts: the crank, the run-on energy and the rider's sway step by
// step; every stunt's pushes, their times and flags on a free body; stunts that overlap; and
// the stunts ridden on the test ground at 20 km/h on every bike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "BikeRig.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/kits/InputKit.h"
#include "engine/ui/Image.h"
#include "game/bike/biker_logic_mecanim.h"
#include "game/bike/pedalControls.h"
#include "game/input/DesktopControls.h"

using namespace engine;
using game::Constants;
using game::pedalControls;
using testing_support::BikeRig;

namespace {

constexpr float kStep = Time::fixedDeltaTime;

// The crank's turn about its own right axis, degrees, in (-180, 180].
float turnAboutX(const Quat& from, const Quat& to) {
    const Quat d = glm::inverse(from) * to;
    float deg = 2.0f * std::atan2(d.x, d.w) * kRadToDeg;
    while (deg > 180.0f) deg -= 360.0f;
    while (deg <= -180.0f) deg += 360.0f;
    return deg;
}

// A rider figure whose animator records the stunt triggers.
game::biker_logic_mecanim& addRider(Scene& scene) {
    Object& rider = scene.createObject("char_anim");
    Animator& animator = rider.addComponent<Animator>();
    animator.setTriggers({"bunnyHop", "manual", "backflip360", "rightflip180"});
    auto& logic = rider.addComponent<game::biker_logic_mecanim>();
    logic.myAnimator = &animator;
    return logic;
}

// The pedals on a body of their own, with no bike code: the test sets the bike's speed and
// the controls, and every frame is one physics step.
class PedalRig {
public:
    PedalRig() {
        Constants::resetToLaunch();
        game::bicycle_code::bikeSpeed = 0.0f;
        engine.openEmptyScene(1);
        Scene& s = engine.scene();
        hub = &s.createObject("gameScenario").addComponent<game::controlHub>();
        rider = &addRider(s);
        bike = &s.createObject("bike");
        body = &bike->addComponent<Rigidbody>();
        body->setMass(70.0f);
        body->setInertiaTensor(Vec3(1000.0f)); // the same about every axis: pushes do not mix
        body->useGravity = false;
        body->angularDrag = 0.0f;
        body->maxAngularVelocity = 1e6f;
        marker = &s.createObject("CoM");
        marker->transform().setParent(&bike->transform(), false);
        marker->transform().setLocalPosition(Vec3(0.0f, -0.285f, 0.1f));
        man = &s.createObject("veloMan");
        man->transform().setParent(&bike->transform(), false);
        man->transform().setLocalPosition(Vec3(0.0f, 0.4f, -0.2f));
        Object& crank = s.createObject("bicycle_pedals");
        crank.transform().setParent(&bike->transform(), false);
        left = &s.createObject("pedal_l");
        right = &s.createObject("pedal_r");
        left->transform().setParent(&crank.transform(), false);
        right->transform().setParent(&crank.transform(), false);
        pedals = &crank.addComponent<pedalControls>();
        pedals->pedalLeft = left;
        pedals->pedalRight = right;
        pedals->CoM = marker;
        pedals->veloMan = man;
        pedals->stuntBike = bike;
        pedals->stuntMass = 220.0f;
        pedals->stuntInertia = Vec3(150.0f, 52.0f, 46.0f);
        // Tilted and turned, so that the bike's own axes and the world's differ.
        bike->transform().setRotation(eulerToQuat(Vec3(10.0f, 30.0f, 0.0f)));
        step();
    }

    void step() { engine.frame(kStep); }
    // One frame with these keys going down.
    void press(std::initializer_list<int> keys) {
        engine.beginFrame(kStep);
        for (int k : keys) engine.input().keyEvent(k, true);
        engine.runFrame();
        engine.beginFrame(kStep);
        for (int k : keys) engine.input().keyEvent(k, false);
        engine.runFrame();
    }
    Quat crank() const { return pedals->transform().localRotation(); }

    Engine engine;
    game::controlHub* hub = nullptr;
    game::biker_logic_mecanim* rider = nullptr;
    Object* bike = nullptr;
    Rigidbody* body = nullptr;
    Object* marker = nullptr;
    Object* man = nullptr;
    Object* left = nullptr;
    Object* right = nullptr;
    pedalControls* pedals = nullptr;
};

} // namespace

TEST(Pedals, EnergyRisesWhilePedallingThenRunsTheCrankOnAsItFalls) {
    PedalRig rig;
    game::bicycle_code::bikeSpeed = 12.0f;
    rig.hub->Vertical = 1.0f;
    int steps = 0;
    while (rig.pedals->energy < 10.0f) {
        ASSERT_LT(steps, 1100) << "the energy never reached 10";
        const float before = rig.pedals->energy;
        const Quat crank = rig.crank(), r = rig.right->transform().localRotation(), l = rig.left->transform().localRotation();
        rig.step();
        ++steps;
        ASSERT_NEAR(rig.pedals->energy - before, 0.01f, 1e-5f) << "step " << steps;
        ASSERT_NEAR(turnAboutX(crank, rig.crank()), 3.0f, 1e-3f) << "12 km/h x 0.25";
        ASSERT_NEAR(turnAboutX(r, rig.right->transform().localRotation()), 3.0f, 1e-3f);
        ASSERT_NEAR(turnAboutX(l, rig.left->transform().localRotation()), -3.0f, 1e-3f);
    }
    EXPECT_NEAR(steps, 1000, 1);
    const float full = rig.pedals->energy;
    EXPECT_LE(full, 10.01f);
    rig.step();
    EXPECT_EQ(rig.pedals->energy, full) << "no higher once it reached 10";

    // Coasting: 0.1 a step, the crank turning by (speed - what is missing) x 0.25.
    rig.hub->Vertical = 0.0f;
    game::bicycle_code::bikeSpeed = 6.0f;
    int coasting = 0;
    bool backwards = false;
    while (rig.pedals->energy > 0.0f) {
        const float before = rig.pedals->energy;
        const Quat crank = rig.crank(), l = rig.left->transform().localRotation();
        rig.step();
        ++coasting;
        const float turn = (6.0f - (10.0f - before)) * 0.25f;
        ASSERT_NEAR(before - rig.pedals->energy, 0.1f, 1e-4f) << "step " << coasting;
        ASSERT_NEAR(turnAboutX(crank, rig.crank()), turn, 1e-3f) << "energy " << before;
        ASSERT_NEAR(turnAboutX(l, rig.left->transform().localRotation()), -turn, 1e-3f);
        if (turn < 0.0f) backwards = true;
    }
    EXPECT_NEAR(coasting, 100, 1);
    EXPECT_GT(rig.pedals->energy, -0.1f) << "the last step leaves it only slightly below 0";
    EXPECT_TRUE(backwards) << "slower than what is missing, the crank turns backwards";
    const Quat still = rig.crank();
    rig.step();
    EXPECT_EQ(rig.crank(), still);
}

TEST(Pedals, WithNoEnergyTheCrankStandsWhileVeloManFollowsTheSteering) {
    PedalRig rig;
    game::bicycle_code::bikeSpeed = 18.0f;
    const Quat crank = rig.crank(), r = rig.right->transform().localRotation(), l = rig.left->transform().localRotation();
    for (float steer : {-1.0f, -0.35f, 0.0f, 0.6f, 1.0f}) {
        rig.hub->Horizontal = steer;
        rig.step();
        const Vec3 p = rig.man->transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, steer / 10.0f) << steer;
        EXPECT_FLOAT_EQ(p.y, 0.4f);
        EXPECT_FLOAT_EQ(p.z, -0.2f);
        EXPECT_EQ(rig.crank(), crank);
        EXPECT_EQ(rig.right->transform().localRotation(), r);
        EXPECT_EQ(rig.left->transform().localRotation(), l);
        EXPECT_EQ(rig.pedals->energy, 0.0f);
    }
}

TEST(Pedals, TheMarkerSwingsWithTheCrankAndVeloManRollsAfterIt) {
    PedalRig rig;
    game::bicycle_code::bikeSpeed = 20.0f;
    rig.hub->Vertical = 0.8992806f;
    float lowest = 1.0f, highest = -1.0f, sum = 0.0f;
    // 20 km/h turns the crank 5 degrees a step: 72 steps are one turn.
    for (int i = 0; i < 72; ++i) {
        const float before = rig.marker->transform().localPosition().x;
        rig.step();
        const Vec3 m = rig.marker->transform().localPosition();
        ASSERT_NEAR(m.x, std::abs(rig.crank().x) / 25.0f - 0.02f - pedalControls::kSwayOffset, 1e-6f) << "step " << i;
        sum += m.x;
        ASSERT_FLOAT_EQ(m.y, -0.285f);
        ASSERT_FLOAT_EQ(m.z, 0.1f);
        float roll = rig.man->transform().localEulerAngles().z;
        if (roll > 180.0f) roll -= 360.0f;
        ASSERT_NEAR(roll, before * 200.0f, 1e-3f) << "the marker's x of the step before, x 200";
        lowest = std::min(lowest, m.x);
        highest = std::max(highest, m.x);
    }
    EXPECT_NEAR(highest - lowest, 0.04f, 0.002f);
    EXPECT_NEAR(sum / 72.0f, 0.0f, 0.0005f) << "about the middle over a turn of the crank";

    // A marker pushed far aside (a weight shift) leaves the rider's roll alone.
    const Quat roll = rig.man->transform().localRotation();
    rig.marker->transform().setLocalPosition(Vec3(0.3f, -0.285f, 0.1f));
    rig.step();
    EXPECT_EQ(rig.man->transform().localRotation(), roll);
}

namespace {

// What one physics step did to the free body, as the push that did it.
struct Push {
    int frame;      // frames after the one whose keys went down
    Vec3 force;     // N over the step, world axes
    Vec3 torque;    // N·m over the step, world axes
};

// Presses the keys and records every push for `frames` frames, with the body put back at
// rest in its pose after each one. Also the stunt flag after every frame.
std::vector<Push> pushesOf(PedalRig& rig, std::initializer_list<int> keys, int frames, std::vector<bool>* flags = nullptr,
                           std::vector<std::pair<int, std::initializer_list<int>>> later = {},
                           std::vector<size_t>* routines = nullptr) {
    std::vector<Push> out;
    const Quat pose = rig.bike->transform().rotation();
    const float m = rig.body->mass();
    const Vec3 inertia = rig.body->inertiaTensor();
    for (int f = 0; f < frames; ++f) {
        rig.engine.beginFrame(kStep);
        if (f == 0)
            for (int k : keys) rig.engine.input().keyEvent(k, true);
        for (auto& [at, more] : later)
            if (at == f)
                for (int k : more) rig.engine.input().keyEvent(k, true);
        rig.engine.runFrame();
        const Vec3 v = rig.body->velocity(), w = rig.body->angularVelocity();
        if (glm::length(v) > 1e-4f || glm::length(w) > 1e-6f) out.push_back({f, v * m / kStep, w * inertia / kStep});
        if (flags) flags->push_back(rig.pedals->stuntIsOn);
        if (routines) routines->push_back(rig.engine.scheduler().routineCount());
        rig.body->setVelocity(Vec3(0.0f));
        rig.body->setAngularVelocity(Vec3(0.0f));
        rig.bike->transform().setRotation(pose);
        for (int k : keys) rig.engine.input().keyEvent(k, false);
        for (auto& [at, more] : later)
            for (int k : more) rig.engine.input().keyEvent(k, false);
    }
    return out;
}

void expectNear(const Vec3& got, const Vec3& want, const std::string& what) {
    const float tolerance = 0.002f * std::max(1.0f, glm::length(want));
    EXPECT_LT(glm::length(got - want), tolerance) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                                   << "), want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

} // namespace

// Each segment's push in the bike's or the world's axes, a physics step after the segment
// runs, the segments apart by their waits (a frame is a step here: 0.1 s is 5 frames).
TEST(Stunts, EachRoutinePushesTheBikeWithItsValuesAtItsTimes) {
    struct Segment { int frame; Vec3 force; Vec3 torque; bool own; }; // own: in the bike's axes
    struct Case { const char* name; int key; std::vector<Segment> segments; int flagFrames; };
    const Vec3 up(0, 1, 0), right(1, 0, 0);
    const std::vector<Case> cases = {
        {"bunny hop", pedalControls::keyBunnyHop,
         {{1, up * 40000.0f, {}, false}, {6, {}, right * -14000.0f, true}, {16, {}, right * 20000.0f, true}}, 0},
        {"bunny shift right", pedalControls::keyBunnyShift,
         {{1, up * 45000.0f, {}, false},
          {6, {}, right * -4000.0f, true},
          {11, {}, up * 1000.0f, true},
          {16, right * 24000.0f, {}, true},
          {26, {}, up * -3000.0f, true}},
         0},
        {"turn 180", pedalControls::keyTurn180,
         {{1, {}, up * 10000.0f, true}, {6, {}, up * 10000.0f, true}, {11, {}, up * 10000.0f, true},
          {16, {}, up * 10000.0f, true}, {21, {}, up * 10000.0f, true}, {26, {}, up * 10000.0f, true}},
         60},
        {"back flip 360", pedalControls::keyBackFlip,
         [&] {
             std::vector<Segment> s;
             for (int i = 0; i < 11; ++i) s.push_back({1 + 5 * i, {}, right * -2500000.0f, true});
             return s;
         }(),
         85},
        {"hold", pedalControls::keyHold, {}, 25},
        {"manual", pedalControls::keyManual, {}, 0},
    };
    for (const Case& c : cases) {
        PedalRig rig;
        // As they would move the 220 kg stunt bike of inertia (150, 52, 46).
        const float scale = 70.0f / 220.0f;
        const Vec3 turning = Vec3(1000.0f) / Vec3(150.0f, 52.0f, 46.0f);
        EXPECT_FLOAT_EQ(rig.pedals->stuntScale(), scale);
        expectNear(rig.pedals->stuntTorqueScale(), turning, "torque scale");
        const Quat pose = rig.bike->transform().rotation();
        std::vector<bool> flags;
        const std::vector<Push> got = pushesOf(rig, {c.key}, 120, &flags);
        ASSERT_EQ(got.size(), c.segments.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            const Segment& want = c.segments[i];
            const std::string what = std::string(c.name) + " segment " + std::to_string(i + 1);
            // The waits land on a frame or the one after it.
            EXPECT_NEAR(got[i].frame, want.frame, 1) << what;
            const Quat axes = want.own ? pose : Quat(1, 0, 0, 0);
            expectNear(got[i].force, axes * want.force * scale, what + " force");
            expectNear(got[i].torque, pose * ((glm::inverse(pose) * (axes * want.torque)) * turning), what + " torque");
        }
        // stuntIsOn from the press for the stunt's length, not a frame longer.
        int on = 0;
        while (on < static_cast<int>(flags.size()) && flags[on]) ++on;
        EXPECT_NEAR(on, c.flagFrames, 1) << c.name;
        for (size_t f = on; f < flags.size(); ++f) EXPECT_FALSE(flags[f]) << c.name << " frame " << f;
        EXPECT_FALSE(rig.pedals->inStuntNow()) << c.name;
        EXPECT_EQ(rig.engine.scheduler().routineCount(), 0u) << c.name << " has ended";
    }
}

TEST(Stunts, StuntsStartBesideEachOtherAndTheFirstToEndClearsTheFlags) {
    const float scale = 70.0f / 220.0f, pitching = 1000.0f / 150.0f;
    {
        // N twice, 0.5 s apart: two flips side by side, their torques adding up while both
        // pulse; the first to end clears the flags while the second still runs.
        PedalRig rig;
        std::vector<bool> flags;
        std::vector<size_t> routines;
        const auto got = pushesOf(rig, {pedalControls::keyBackFlip}, 130, &flags, {{25, {pedalControls::keyBackFlip}}}, &routines);
        float pulses = 0.0f;
        int doubled = 0;
        for (const Push& p : got) {
            const float n = glm::length(p.torque) / (2500000.0f * pitching);
            EXPECT_NEAR(n, std::round(n), 0.01f) << "frame " << p.frame;
            pulses += std::round(n);
            if (std::round(n) == 2.0f) ++doubled;
        }
        EXPECT_EQ(pulses, 22.0f);
        EXPECT_GE(doubled, 5) << "the torques add up while both run";
        EXPECT_TRUE(flags[83]);
        EXPECT_FALSE(flags[87]) << "the first flip's end cleared stuntIsOn";
        EXPECT_EQ(routines[100], 1u) << "while the second flip runs on";
        EXPECT_FALSE(flags[100]);
        EXPECT_FALSE(rig.pedals->inStuntNow());
        EXPECT_EQ(routines.back(), 0u);
    }
    {
        // Slash during a flip: the hold's end leaves stuntIsOn to the flip.
        PedalRig rig;
        std::vector<bool> flags;
        pushesOf(rig, {pedalControls::keyBackFlip}, 100, &flags, {{15, {pedalControls::keyHold}}});
        EXPECT_TRUE(flags[15 + 30]) << "the hold ended at 0.5 s";
        EXPECT_TRUE(flags[80]);
        EXPECT_FALSE(flags[90]);
    }
    {
        // Space and B in one frame: both hops start, both play the hop, their lifts add up.
        PedalRig rig;
        const auto got = pushesOf(rig, {pedalControls::keyBunnyHop, pedalControls::keyBunnyShift}, 40);
        ASSERT_FALSE(got.empty());
        expectNear(got.front().force, Vec3(0, 85000.0f * scale, 0), "both lifts");
        // Segments 2 and 3 of the hop land in the same steps as the shift's 2 and 4.
        EXPECT_EQ(got.size(), 5u);
        EXPECT_TRUE(rig.rider->myAnimator->consumeTrigger("bunnyHop"));
    }
    {
        // 2: the manual clip, and nothing else.
        PedalRig rig;
        const Vec3 marker = rig.marker->transform().localPosition();
        const auto got = pushesOf(rig, {pedalControls::keyManual}, 10);
        EXPECT_TRUE(got.empty());
        EXPECT_FALSE(rig.pedals->stuntIsOn);
        EXPECT_FALSE(rig.pedals->inStuntNow());
        EXPECT_EQ(rig.marker->transform().localPosition(), marker);
        EXPECT_EQ(rig.engine.scheduler().routineCount(), 0u);
        Animator& a = *rig.rider->myAnimator;
        EXPECT_TRUE(a.consumeTrigger("manual"));
        for (const char* other : {"bunnyHop", "backflip360", "rightflip180"}) EXPECT_FALSE(a.consumeTrigger(other)) << other;
    }
}

TEST(Stunts, TheTurnAndTheFlipCarryTheMarkerToTheBikesHeightAndEachPlaysItsClip) {
    struct Case { int key; const char* trigger; bool levels; };
    const Case cases[] = {{pedalControls::keyBunnyHop, "bunnyHop", false},     {pedalControls::keyBunnyShift, "bunnyHop", false},
                          {pedalControls::keyTurn180, "rightflip180", true}, {pedalControls::keyBackFlip, "backflip360", true},
                          {pedalControls::keyHold, nullptr, false},          {pedalControls::keyManual, "manual", false}};
    for (const Case& c : cases) {
        PedalRig rig;
        rig.press({c.key});
        const Vec3 m = rig.marker->transform().localPosition();
        EXPECT_FLOAT_EQ(m.y, c.levels ? 0.0f : -0.285f) << c.key;
        EXPECT_FLOAT_EQ(m.z, 0.1f) << c.key;
        Animator& a = *rig.rider->myAnimator;
        for (const char* t : {"bunnyHop", "manual", "backflip360", "rightflip180"})
            EXPECT_EQ(a.consumeTrigger(t), c.trigger && std::string(t) == c.trigger) << c.key << " " << t;
    }
}

TEST(Stunts, RoutinesEndWithThePedalsObject) {
    PedalRig rig;
    rig.press({pedalControls::keyBackFlip});
    EXPECT_TRUE(rig.pedals->stuntIsOn);
    rig.pedals->object().setActive(false);
    for (int i = 0; i < 10; ++i) rig.step();
    EXPECT_EQ(rig.engine.scheduler().routineCount(), 0u);
    rig.body->setAngularVelocity(Vec3(0.0f));
    rig.step();
    EXPECT_EQ(rig.body->angularVelocity(), Vec3(0.0f)) << "no more pulses";
}

// --- Ridden on the test ground -------------------------------------------------------------

namespace {

// A stunt ridden on the flat test ground: the bike at 20 km/h with the throttle held, the
// stunt's key pressed, then three seconds watched.
struct StuntRun {
    float clearance = 0.0f;    // highest both wheels were off the ground together, m
    float headingAt12 = 0.0f;  // heading change 1.2 s after the press, degrees
    float flipAt17 = 0.0f;     // turn about the bike's own right axis 1.7 s after the press
    float sideways = 0.0f;     // where it ended, right of its line, m
    float landedRight = 0.0f;  // where both wheels touched down again, right of its line, m
    float finalRoll = 0.0f, finalPitch = 0.0f, finalSpeed = 0.0f;
    bool landed = false;       // both wheels on the ground at the end
    std::vector<bool> held;    // stuntIsOn, frame by frame
};

StuntRun ride(int bike, int key, float kmh = 20.0f) {
    BikeRig rig(bike, testing_support::Save::Fresh);
    addRider(rig.engine.scene());
    rig.frames(30);
    rig.place(Vec3(0, 0.02f, 0), 0.0f, kmh / 3.6f);
    Constants::accel = true;
    rig.seconds(0.1f);
    auto* pedals = rig.bike->transform().find("bicycle_pedals")->object().getComponent<pedalControls>();
    StuntRun out;
    const Vec3 start = rig.position();
    const Quat startPose = rig.body->rotation();
    const Vec3 line = startPose * Vec3(1, 0, 0);
    Quat last = startPose;
    float heading = 0.0f, flip = 0.0f, lastHeading = rig.heading();
    bool airborne = false, touchedDown = false;
    for (int f = 0; f < 180; ++f) {
        rig.engine.beginFrame(1.0f / 60.0f);
        if (key && f == 0) rig.engine.input().keyEvent(key, true);
        if (key && f == 1) rig.engine.input().keyEvent(key, false);
        rig.engine.runFrame();
        out.held.push_back(pedals->stuntIsOn);
        const bool grounded = rig.front->isGrounded() && rig.rear->isGrounded();
        if (grounded && airborne && !touchedDown) {
            out.landedRight = glm::dot(rig.position() - start, line);
            touchedDown = true;
        }
        if (!rig.front->isGrounded() && !rig.rear->isGrounded()) airborne = true;
        if (!rig.front->isGrounded() && !rig.rear->isGrounded())
            out.clearance = std::max(out.clearance, std::min(rig.front->wheelCenter().y - rig.front->radius,
                                                             rig.rear->wheelCenter().y - rig.rear->radius));
        float dh = rig.heading() - lastHeading;
        dh -= 360.0f * std::round(dh / 360.0f);
        heading += dh;
        lastHeading = rig.heading();
        const Quat now = rig.body->rotation();
        flip += turnAboutX(last, now); // small turns a frame: about the bike's own right axis
        last = now;
        if (f == 72) out.headingAt12 = heading;
        if (f == 102) out.flipAt17 = flip;
    }
    out.sideways = glm::dot(rig.position() - start, line);
    out.finalRoll = rig.roll();
    out.finalPitch = rig.pitch();
    out.finalSpeed = rig.speedKmh();
    out.landed = rig.front->isGrounded() && rig.rear->isGrounded() && !rig.code->crashed;
    return out;
}

const int kBikes[] = {1, 2, 3};

void expectLandsUpright(const StuntRun& r, int bike) {
    const std::string what = "bike" + std::to_string(bike);
    EXPECT_TRUE(r.landed) << what;
    EXPECT_LT(std::abs(r.finalRoll), 10.0f) << what;
    EXPECT_LT(std::abs(r.finalPitch), 10.0f) << what;
    EXPECT_GT(r.finalSpeed, 12.0f) << what << " rides on";
}

} // namespace

TEST(StuntRide, TheBunnyHopClearsBothWheelsAndLandsUpright) {
    for (int bike : kBikes) {
        const StuntRun r = ride(bike, pedalControls::keyBunnyHop);
        std::printf("[ hop ] bike%d: peak clearance %.2f m, end roll %.1f pitch %.1f, %.1f km/h\n", bike, r.clearance, r.finalRoll,
                    r.finalPitch, r.finalSpeed);
        EXPECT_GE(r.clearance, 0.2f) << bike;
        EXPECT_LE(r.clearance, 0.6f) << bike;
        expectLandsUpright(r, bike);
    }
}

TEST(StuntRide, TheTurnTurnsTheBikeAboutWithinItsTime) {
    for (int bike : kBikes) {
        const StuntRun r = ride(bike, pedalControls::keyTurn180);
        std::printf("[ turn ] bike%d: heading %.0f deg at 1.2 s\n", bike, r.headingAt12);
        EXPECT_GE(std::abs(r.headingAt12), 150.0f) << bike;
        EXPECT_LE(std::abs(r.headingAt12), 210.0f) << bike;
        EXPECT_LT(std::abs(r.finalRoll), 10.0f) << bike << " still on its wheels";
    }
}

TEST(StuntRide, TheBackFlipTurnsTheBikeOverBackwardsAndLandsFromTwentyKmh) {
    for (int bike : kBikes) {
        const StuntRun r = ride(bike, pedalControls::keyBackFlip);
        std::printf("[ flip ] bike%d: %.0f deg about its right axis at 1.7 s, peak clearance %.1f m\n", bike, r.flipAt17, r.clearance);
        // Nose up first: a turn about the right axis that lifts the front is negative.
        EXPECT_LE(r.flipAt17, -300.0f) << bike;
        EXPECT_GE(r.flipAt17, -420.0f) << bike;
        expectLandsUpright(r, bike);
    }
}

TEST(StuntRide, TheShiftHopsTheBikeToTheRightOfItsLine) {
    for (int bike : kBikes) {
        const StuntRun r = ride(bike, pedalControls::keyBunnyShift);
        std::printf("[ shift ] bike%d: landed %.2f m right, peak clearance %.2f m\n", bike, r.landedRight, r.clearance);
        EXPECT_GE(r.landedRight, 0.3f) << bike;
        EXPECT_LE(r.landedRight, 1.5f) << bike;
        EXPECT_GT(r.clearance, 0.0f) << bike << " hops";
        expectLandsUpright(r, bike);
    }
}

TEST(StuntRide, TheHoldSetsTheStuntFlagForHalfASecondAndTheManualChangesNothing) {
    const StuntRun hold = ride(1, pedalControls::keyHold);
    int on = 0;
    while (on < static_cast<int>(hold.held.size()) && hold.held[on]) ++on;
    EXPECT_NEAR(on, 30, 1) << "frames at 60 per second";
    const StuntRun plain = ride(1, 0);
    const StuntRun manual = ride(1, pedalControls::keyManual);
    EXPECT_EQ(manual.sideways, plain.sideways);
    EXPECT_EQ(manual.finalPitch, plain.finalPitch);
    EXPECT_EQ(manual.finalSpeed, plain.finalSpeed);
    EXPECT_EQ(manual.held, plain.held);
}

// --- The game controller ---------------------------------------------------------------------

TEST(StuntPad, TheShoulderTurnsTheFaceButtonsIntoStuntKeysWithoutTouchingTheRideControls) {
    Constants::resetToLaunch();
    Engine e;
    e.openEmptyScene(1);
    e.scene().createObject("Canvas").addComponent<game::DesktopControls>();
    e.frame(0.02f);
    auto frame = [&](auto&& feed) {
        e.beginFrame(0.02f);
        feed(e.input());
        e.runFrame();
    };
    using B = GamepadButton;
    struct Case { B button; bool shoulder; int key; bool* ride; };
    const Case cases[] = {{B::Y, false, pedalControls::keyBunnyHop, nullptr},
                          {B::A, true, pedalControls::keyBackFlip, &Constants::accel},
                          {B::X, true, pedalControls::keyTurn180, &Constants::wheeling},
                          {B::B, true, pedalControls::keyBunnyShift, &Constants::brake},
                          {B::Y, true, pedalControls::keyManual, nullptr},
                          {B::RightShoulder, true, pedalControls::keyHold, &Constants::wheeling}};
    for (const Case& c : cases) {
        if (c.shoulder) frame([](Input& in) { in.gamepadButton(B::LeftShoulder, true); });
        frame([&](Input& in) { in.gamepadButton(c.button, true); });
        EXPECT_TRUE(InputKit::getKeyDown(c.key)) << c.key;
        if (c.ride) EXPECT_FALSE(*c.ride) << c.key << ": a stunt press rides no control";
        frame([](Input&) {});
        EXPECT_TRUE(InputKit::getKey(c.key)) << "held while the button is";
        EXPECT_FALSE(InputKit::getKeyDown(c.key));
        frame([&](Input& in) { in.gamepadButton(c.button, false); in.gamepadButton(B::LeftShoulder, false); });
        EXPECT_FALSE(InputKit::getKey(c.key)) << c.key;
    }
    // Without the shoulder A, B and X ride; held before the shoulder, A keeps accelerating.
    frame([](Input& in) { in.gamepadButton(B::A, true); });
    EXPECT_TRUE(Constants::accel);
    frame([](Input& in) { in.gamepadButton(B::LeftShoulder, true); });
    EXPECT_TRUE(Constants::accel);
    EXPECT_FALSE(InputKit::getKey(pedalControls::keyBackFlip));
    // And the stunt keys of the keyboard ride nothing.
    frame([](Input& in) {
        in.gamepadButton(B::A, false);
        in.gamepadButton(B::LeftShoulder, false);
        for (int k : {32, 110, 109, 98, 47, 50}) in.keyEvent(k, true);
    });
    EXPECT_FALSE(Constants::accel || Constants::brake || Constants::steerleft || Constants::steerright || Constants::wheeling);
    EXPECT_EQ(e.time().timeScale, 1.0f);
}

// In the ride, the pad's stunt press reaches the bike's pedals in the frame it goes down:
// the HUD's canvas, which reads the pad, is made before the bike.
TEST(StuntPad, ThePadsStuntReachesThePedalsOfTheRide) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Engine e;
    e.openScene(1);
    e.frame(1.0f / 60);
    const auto* pedals = e.scene().findObjectOfType<pedalControls>();
    ASSERT_TRUE(pedals);
    e.beginFrame(1.0f / 60);
    e.input().gamepadButton(GamepadButton::LeftShoulder, true);
    e.runFrame();
    e.beginFrame(1.0f / 60);
    e.input().gamepadButton(GamepadButton::RightShoulder, true);
    e.runFrame();
    EXPECT_TRUE(pedals->stuntIsOn) << "left and right shoulder: the hold";
    EXPECT_FALSE(Constants::wheeling);
}

// On a desktop the faded stunt buttons light while their key is held, from the keyboard or
// the pad, as the ride buttons do.
TEST(StuntPad, AFadedStuntButtonLightsWhileItsKeyIsHeld) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Engine e;
    e.openScene(1);
    e.frame(1.0f / 60);
    auto frame = [&](auto&& feed) {
        e.beginFrame(1.0f / 60);
        feed(e.input());
        e.runFrame();
    };
    frame([](Input& in) { in.keyEvent('w', true); });
    for (int i = 0; i < 30; ++i) frame([](Input&) {});
    Image& flip = *e.scene().find("Canvas/HUD/Stunts/BackFlip")->getComponent<Image>();
    Image& hop = *e.scene().find("Canvas/HUD/Stunts/Hop")->getComponent<Image>();
    EXPECT_FALSE(flip.fillCenter) << "faded to an outline";
    frame([](Input& in) { in.keyEvent(pedalControls::keyBackFlip, true); });
    EXPECT_TRUE(flip.fillCenter);
    EXPECT_FALSE(hop.fillCenter);
    frame([](Input& in) { in.keyEvent(pedalControls::keyBackFlip, false); });
    EXPECT_FALSE(flip.fillCenter);
    frame([](Input& in) { in.gamepadButton(GamepadButton::Y, true); });
    EXPECT_TRUE(hop.fillCenter) << "pad Y, the hop";
}

// The wheel collider: load sharing, suspension rest, drive, brakes on a slope, a wheel in the
// air, and the tyre's grip curve.
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;
using testing_support::PhysicsScene;

namespace {

// A 100 kg cart on four wheels at x = ±0.5, z = ±1, its centre of mass `comZ` along z.
struct Cart {
    // The objects belong to the scene and the cart keeps plain pointers to them, so a Cart must
    // not be used after its PhysicsScene is gone.
    Cart(PhysicsScene& s, const Vec3& at, float comZ = 0.0f, const Quat& rotation = Quat(1, 0, 0, 0)) {
        root = &s.engine.scene().createObject("cart");
        root->transform().setPositionAndRotation(at, rotation);
        root->addComponent<BoxCollider>().setSize(Vec3(0.8f, 0.2f, 1.6f));
        body = &root->addComponent<Rigidbody>();
        body->setMass(100);
        body->setInertiaTensor(Vec3(40, 40, 20));
        body->setCenterOfMass(Vec3(0, 0, comZ));
        body->angularDrag = 0.0f;
        int i = 0;
        // Front before rear, left before right: the tests rely on wheels 0 and 1 being the front
        // pair and 2 and 3 the rear.
        for (float z : {1.0f, -1.0f})
            for (float x : {-0.5f, 0.5f}) {
                Object& w = s.engine.scene().createObject("wheel" + std::to_string(i), &root->transform());
                w.transform().setLocalPosition(Vec3(x, 0, z));
                auto& wc = w.addComponent<WheelCollider>();
                wc.radius = 0.3f;
                wc.suspensionDistance = 0.2f;
                // At 20000 N/m a quarter of the cart's weight, 245 N, presses the spring in by
                // about 12 mm.
                wc.suspensionSpring = {20000.0f, 2000.0f, 1.0f};
                // With the 0.3 m radius this gives the spin inertia of a solid disc, 0.5 · 1 ·
                // 0.3² = 0.045 kg·m², which the expected speeds below use.
                wc.mass = 1.0f;
                wheels[i++] = &wc;
            }
    }
    Object* root;
    Rigidbody* body;
    WheelCollider* wheels[4]; // front left, front right, rear left, rear right
};

} // namespace

TEST(WheelCollider, WheelsAtRestCarryTheirShareOfTheWeight) {
    struct Case { float comZ; float frontShare; };
    // With axles at z = ±1 the front pair carries (1 + comZ) / 2 of the weight and each front
    // wheel half of that: (1 + 0.5) / 4 = 0.375 and (1 - 0.6) / 4 = 0.1.
    for (Case c : {Case{0.0f, 0.25f}, Case{0.5f, 0.375f}, Case{-0.6f, 0.1f}}) {
        PhysicsScene s;
        s.box("ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        // The ground's top is at y = 0. The mounts start at 0.45, a little under their rest height
        // of about 0.49 for an even load, so the wheels touch from the start and the steps let the
        // springs settle.
        Cart cart(s, Vec3(0, 0.45f, 0), c.comZ);
        s.steps(150);
        const float weight = 100 * 9.81f;
        float total = 0;
        for (int i = 0; i < 4; ++i) {
            WheelHit hit;
            ASSERT_TRUE(cart.wheels[i]->getGroundHit(hit)) << i;
            ASSERT_TRUE(cart.wheels[i]->isGrounded());
            const float share = i < 2 ? c.frontShare : 0.5f - c.frontShare;
            // The tolerance is 2% of the whole weight, about 20 N, for each wheel whatever its
            // share.
            EXPECT_NEAR(hit.force, share * weight, 0.02f * weight) << "centre of mass at " << c.comZ << ", wheel " << i;
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
            total += hit.force;
        }
        EXPECT_NEAR(total, weight, 0.005f * weight);
        EXPECT_LT(glm::length(cart.body->velocity()), 0.01f);
    }
}

TEST(WheelCollider, TheSpringCompressesByTheLoadFromItsTarget) {
    for (float target : {1.0f, 0.5f}) {
        PhysicsScene s;
        s.box("ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        Cart cart(s, Vec3(0, 0.45f, 0));
        for (WheelCollider* w : cart.wheels) w->suspensionSpring.targetPosition = target;
        s.steps(200);
        const float load = 100 * 9.81f / 4;
        const float compression = (1 - target) * 0.2f + load / 20000.0f;
        // The wheel centre sits `compression` below its top position, on the ground at its radius.
        const Vec3 centre = cart.wheels[0]->wheelCenter();
        EXPECT_NEAR(centre.y, 0.3f, 0.005f);
        const float top = cart.wheels[0]->transform().position().y;
        // The wheel hangs below its mount by the travel less the compression: about 0.188 m for
        // target 1 and 0.088 m for target 0.5, where the spring's rest point is already 0.1 m up.
        EXPECT_NEAR(top - centre.y, 0.2f - compression, 0.005f) << target;
    }
}

TEST(WheelCollider, MotorTorqueDrivesTheCartAtTheRateItsGripAllows) {
    PhysicsScene s;
    s.box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
    Cart cart(s, Vec3(0, 0.45f, -30));
    s.steps(100);
    // Hub losses are switched off so that the expected speed depends on mass and spin inertia
    // alone.
    for (WheelCollider* w : cart.wheels) w->wheelDampingRate = 0.0f;
    cart.wheels[2]->motorTorque = cart.wheels[3]->motorTorque = 30.0f;
    // Fifty steps are one second, so the speed reached equals the acceleration in number: 200 /
    // (100 + 4 · 0.5) = 1.96 m/s.
    s.steps(50);
    // 200 N on 100 kg plus the spin inertia of four wheels (0.045 kg·m² at 0.3 m each).
    const float expected = 200.0f / (100.0f + 4 * 0.045f / 0.09f);
    EXPECT_NEAR(cart.body->velocity().z, expected, 0.04f * expected);
    EXPECT_NEAR(cart.body->velocity().x, 0.0f, 1e-3f);
    // Speed over radius gives rad/s, turned into revolutions per minute: 1.96 m/s is about 62 rpm.
    const float rollingRpm = cart.body->velocity().z / 0.3f * 60.0f / (2 * 3.14159265f);
    EXPECT_NEAR(cart.wheels[0]->rpm(), rollingRpm, 0.03f * rollingRpm) << "the free front wheel rolls along";
    EXPECT_NEAR(cart.wheels[2]->rpm(), rollingRpm, 0.05f * rollingRpm) << "the driven wheel barely slips";
}

TEST(WheelCollider, MoreTorqueThanGripSpinsTheWheel) {
    PhysicsScene s;
    s.box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
    Cart cart(s, Vec3(0, 0.45f, -30));
    s.steps(100);
    // 300 N·m at 0.3 m is 1000 N at the rim, about four times the load on the wheel at rest, so
    // most of the torque goes into spinning it up.
    cart.wheels[2]->motorTorque = cart.wheels[3]->motorTorque = 300.0f;
    // Half a second. The speed limit below is half the weight, 490.5 N, times 0.55, over 100 kg
    // for that time: 1.35 m/s, plus 0.1 of slack.
    s.steps(25);
    WheelHit hit;
    ASSERT_TRUE(cart.wheels[2]->getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.8f) << "past the curve's asymptote";
    // The rear pair pushes with the asymptote's grip of its load at most.
    EXPECT_LT(cart.body->velocity().z, 0.5f * 100 * 9.81f * 0.55f / 100.0f * 0.5f + 0.1f);
}

TEST(WheelCollider, BrakesHoldTheCartOnASlope) {
    const Quat tilt = angleAxis(-10.0f, Vec3(1, 0, 0)); // uphill toward +z
    for (bool braked : {true, false}) {
        PhysicsScene s;
        Object& slope = s.box("slope", Vec3(0, 0, 0), Vec3(40, 1, 40));
        slope.transform().setRotation(tilt);
        // The box turns about its own centre, so the middle of its top face lies half a thickness
        // along the tilted normal.
        const Vec3 surface = tilt * Vec3(0, 0.5f, 0);
        Cart cart(s, surface + tilt * Vec3(0, 0.45f, 0), 0.0f, tilt);
        // The slope pulls the cart with about 170 N, while 400 N·m at 0.3 m could hold 1333 N on
        // each wheel.
        for (WheelCollider* w : cart.wheels) w->brakeTorque = braked ? 400.0f : 0.0f;
        // The first second is left out of the measurement, so the suspension settling does not
        // count as rolling.
        s.steps(50);
        const Vec3 settled = cart.body->position();
        s.steps(150);
        const float moved = glm::length(cart.body->position() - settled);
        if (braked)
            EXPECT_LT(moved, 0.01f) << "held for three seconds";
        else
            EXPECT_GT(moved, 3.0f) << "rolls down without brakes";
    }
}

TEST(WheelCollider, AWheelInTheAirIsNotGroundedAndSpinsFreely) {
    PhysicsScene s;
    Cart cart(s, Vec3(0, 20, 0));
    // There is no ground in this scene, and without gravity the cart does not fall either.
    cart.body->useGravity = false;
    cart.wheels[2]->motorTorque = 2.0f;
    cart.wheels[3]->setRpm(120.0f);
    cart.wheels[3]->wheelDampingRate = 0.0f;
    s.steps(25);
    WheelHit hit;
    EXPECT_FALSE(cart.wheels[2]->isGrounded());
    EXPECT_FALSE(cart.wheels[2]->getGroundHit(hit));
    // 2 N·m on 0.045 kg·m² for 0.5 s, less the hub's 0.25 N·m per rad/s.
    const float spin = 2.0f / 0.25f * (1.0f - std::exp(-0.25f / 0.045f * 0.5f));
    // Wheel 2 keeps its default damping. The spin nears 2 / 0.25 = 8 rad/s and reaches about 7.5
    // after half a second, some 72 rpm.
    EXPECT_NEAR(cart.wheels[2]->rpm(), spin * 60.0f / (2 * 3.14159265f), 3.0f);
    EXPECT_NEAR(cart.wheels[3]->rpm(), 120.0f, 1e-3f) << "no losses, no torque: it keeps turning";
    cart.wheels[3]->brakeTorque = 10.0f;
    s.steps(10);
    // 10 N·m on 0.045 kg·m² stops 120 rpm in about 0.06 s, well within the ten steps. The exact
    // zero needs the brake to be cut off at standstill, or the wheel would swing about it.
    EXPECT_EQ(cart.wheels[3]->rpm(), 0.0f) << "a brake stops a free wheel and never turns it back";
}

TEST(WheelCollider, TheFrictionCurveRisesToItsExtremumAndSettlesOnItsAsymptote) {
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case { float slip, value; };
    // The rise is curved: half way to the extremum the value is 0.75, not 0.5. Between extremum
    // and asymptote 0.6 gives the middle of 1.0 and 0.5, the sign of the slip does not matter, and
    // past 0.8 the value stays at 0.5.
    for (Case k : {Case{0.0f, 0.0f}, Case{0.2f, 0.75f}, Case{0.4f, 1.0f}, Case{-0.4f, 1.0f}, Case{0.6f, 0.75f},
                   Case{0.8f, 0.5f}, Case{5.0f, 0.5f}})
        EXPECT_NEAR(c.evaluate(k.slip), k.value, 1e-5f) << k.slip;
    WheelFrictionCurve slippery = c;
    slippery.stiffness = 0.3f;
    EXPECT_NEAR(slippery.evaluate(0.4f), 0.3f, 1e-6f);
    // A negative stiffness counts as no grip; it must not turn the friction force round.
    slippery.stiffness = -1.0f;
    EXPECT_EQ(slippery.evaluate(0.4f), 0.0f);
}

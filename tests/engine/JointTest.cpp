// Joints on Bullet's constraints: the anchor holds, limits stop the turn where they say and
// the right way round, springs pull back to the rest pose, and joints follow their bodies
// through teleports, deactivation and removal.
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "EngineTestSupport.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"

using engine::Vec3;
using testing_support::PhysicsScene;

namespace {

// A rod 0.4 m long hanging from `anchorAt` down its own -y, its joint at its top end. It is
// made inactive: a joint reads its settings when it joins the world, so the test sets them and
// then activates the rod.
engine::Object& rod(PhysicsScene& s, const std::string& name, const Vec3& anchorAt, engine::Transform* parent = nullptr) {
    engine::Object& o = s.engine.scene().createObject(name, parent);
    o.setActive(false);
    o.transform().setPosition(anchorAt);
    auto& c = o.addComponent<engine::CapsuleCollider>();
    c.setRadius(0.04f);
    c.setHeight(0.4f);
    c.setCenter(Vec3(0, -0.2f, 0));
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setMass(2.0f);
    rb.setCenterOfMass(Vec3(0, -0.2f, 0));
    rb.maxAngularVelocity = 100.0f; // the tests spin them hard
    return o;
}

// Degrees the rod's own -y has swung away from straight down.
float swing(const engine::Object& o) {
    const Vec3 down = o.transform().rotation() * Vec3(0, -1, 0);
    return std::acos(std::clamp(-down.y, -1.0f, 1.0f)) * engine::kRadToDeg;
}

} // namespace

TEST(Joints, AHingeHoldsItsAnchorAndStopsAtItsLimitsTheRightWayRound) {
    struct Case {
        float lower, upper, push; // push: spin about the hinge axis (z), rad/s
        float expectSettledSwing;
    };
    // Gravity brings a rod pushed sideways back down; a limit stops the swing on one side only.
    for (const Case& c : {Case{-10, 10, 20, 0}, Case{0, 45, 20, 0}, Case{0, 45, -20, 0}}) {
        PhysicsScene s;
        engine::Object& r = rod(s, "rod", Vec3(0, 2, 0));
        auto& hinge = r.addComponent<engine::HingeJoint>();
        hinge.axis = Vec3(0, 0, 1);
        hinge.lowerLimit = c.lower;
        hinge.upperLimit = c.upper;
        r.setActive(true);
        s.steps(1);
        ASSERT_NE(hinge.constraint(), nullptr);
        auto* body = r.getComponent<engine::Rigidbody>();
        body->setAngularVelocity(Vec3(0, 0, c.push));
        float most = -1e9f, least = 1e9f, drift = 0.0f;
        for (int i = 0; i < 100; ++i) {
            s.steps(1);
            // Signed turn about +z: positive takes +x toward +y, so -y toward +x.
            const Vec3 down = r.transform().rotation() * Vec3(0, -1, 0);
            const float angle = std::atan2(down.x, -down.y) * engine::kRadToDeg;
            most = std::max(most, angle);
            least = std::min(least, angle);
            drift = std::max(drift, glm::length(hinge.worldAnchor() - Vec3(0, 2, 0)));
        }
        EXPECT_LT(drift, 0.005f) << "the rod stays on its pin";
        EXPECT_LT(most, c.upper + 3.0f);
        EXPECT_GT(least, c.lower - 3.0f);
        if (c.push > 0) EXPECT_GT(most, c.upper - 3.0f) << "the push reaches the upper limit";
        if (c.push < 0 && c.lower < 0) EXPECT_LT(least, c.lower + 3.0f);
    }
}

TEST(Joints, AConeTwistJointHoldsTheSwingInsideItsCone) {
    PhysicsScene s;
    engine::Object& r = rod(s, "rod", Vec3(0, 2, 0));
    auto& cone = r.addComponent<engine::ConeTwistJoint>();
    cone.axis = Vec3(0, -1, 0); // twist along the rod
    cone.swingAxis = Vec3(1, 0, 0);
    cone.swing1Limit = 30.0f;
    cone.swing2Limit = 30.0f;
    cone.twistLimit = 10.0f;
    r.getComponent<engine::Rigidbody>()->angularDrag = 4.0f;
    r.setActive(true);
    s.steps(1);
    auto* body = r.getComponent<engine::Rigidbody>();
    body->setAngularVelocity(Vec3(15, 0, 15));
    float most = 0.0f, drift = 0.0f;
    for (int i = 0; i < 250; ++i) {
        s.steps(1);
        most = std::max(most, swing(r));
        drift = std::max(drift, glm::length(cone.worldAnchor() - cone.connectedWorldAnchor()));
    }
    EXPECT_GT(most, 20.0f) << "the push swings it";
    EXPECT_LT(most, 34.0f) << "but no further than the cone";
    EXPECT_LT(drift, 0.005f);
    EXPECT_LT(swing(r), 5.0f) << "and it hangs straight again";
}

TEST(Joints, AChainOfLimbsOnBodiesBelowEachOtherHoldsTogether) {
    // Bodies hung below bodies in the hierarchy, as a rag doll's limbs are.
    PhysicsScene s;
    engine::Object& upper = rod(s, "upper", Vec3(0, 2, 0));
    upper.addComponent<engine::ConeTwistJoint>().axis = Vec3(0, -1, 0);
    engine::Object& lower = rod(s, "lower", Vec3(0, 1.6f, 0), &upper.transform());
    lower.setActive(true);
    auto& knee = lower.addComponent<engine::HingeJoint>();
    knee.connectedBody = engine::Handle<engine::Rigidbody>(upper.getComponent<engine::Rigidbody>());
    knee.axis = Vec3(1, 0, 0);
    knee.lowerLimit = 0.0f;
    knee.upperLimit = 120.0f;
    upper.setActive(true);
    s.steps(1);
    upper.getComponent<engine::Rigidbody>()->setAngularVelocity(Vec3(0, 0, 8));
    lower.getComponent<engine::Rigidbody>()->setAngularVelocity(Vec3(6, 0, -8));
    float drift = 0.0f;
    for (int i = 0; i < 200; ++i) {
        s.steps(1);
        drift = std::max(drift, glm::length(knee.worldAnchor() - knee.connectedWorldAnchor()));
        // The drawn placement is the physics one, parent and child alike.
        testing_support::expectNearVec3(lower.transform().position(), lower.getComponent<engine::Rigidbody>()->position(), 1e-4f);
    }
    EXPECT_LT(drift, 0.01f);
}

TEST(Joints, ASpringJointSwaysWithItsCarrierAndComesBack) {
    PhysicsScene s;
    s.physics().setGravity(Vec3(0.0f));
    engine::Object& cart = s.ball("cart", Vec3(0, 1, 0), 0.2f, 50.0f);
    engine::Object& bob = s.engine.scene().createObject("bob", &cart.transform());
    bob.setActive(false);
    bob.transform().setLocalPosition(Vec3(0, 0.5f, 0));
    auto& c = bob.addComponent<engine::SphereCollider>();
    c.setRadius(0.05f);
    c.setCenter(Vec3(0, 0.3f, 0));
    bob.addComponent<engine::Rigidbody>().setMass(1.0f);
    auto& spring = bob.addComponent<engine::SpringJoint>();
    spring.connectedBody = engine::Handle<engine::Rigidbody>(cart.getComponent<engine::Rigidbody>());
    spring.spring = 20.0f;
    spring.damper = 1.0f;
    spring.angularLimit = 30.0f;
    bob.setActive(true);
    s.steps(1);
    // The carrier starts off forward: the bob lags behind, turning back about x.
    cart.getComponent<engine::Rigidbody>()->setVelocity(Vec3(0, 0, 3));
    float most = 0.0f, drift = 0.0f;
    for (int i = 0; i < 25; ++i) {
        s.steps(1);
        const float e = bob.transform().localEulerAngles().x;
        most = std::max(most, std::min(e, 360.0f - e));
        drift = std::max(drift, glm::length(spring.worldAnchor() - spring.connectedWorldAnchor()));
    }
    EXPECT_GT(most, 1.0f) << "it sways";
    EXPECT_LT(drift, 0.005f);
    s.steps(250);
    const float e = bob.transform().localEulerAngles().x;
    EXPECT_LT(std::min(e, 360.0f - e), 0.5f) << "and settles back";
}

TEST(Joints, ASpringJointHeldFromTwistingTurnsWithItsCarrierAboutItsAxis) {
    for (float twistLimit : {0.0f, 30.0f}) {
        PhysicsScene s;
        s.physics().setGravity(Vec3(0.0f));
        engine::Object& cart = s.ball("cart", Vec3(0, 1, 0), 0.2f, 50.0f);
        engine::Object& bob = s.engine.scene().createObject("bob", &cart.transform());
        bob.setActive(false);
        bob.transform().setLocalPosition(Vec3(0, 0.5f, 0));
        auto& c = bob.addComponent<engine::SphereCollider>();
        c.setRadius(0.05f);
        c.setCenter(Vec3(0, 0.3f, 0));
        auto& rb = bob.addComponent<engine::Rigidbody>();
        rb.setMass(1.0f);
        rb.setInertiaTensor(Vec3(0.1f));
        auto& spring = bob.addComponent<engine::SpringJoint>();
        spring.connectedBody = engine::Handle<engine::Rigidbody>(cart.getComponent<engine::Rigidbody>());
        spring.axis = Vec3(0, 1, 0);
        spring.swingAxis = Vec3(1, 0, 0);
        spring.spring = 5.0f;
        spring.twistLimit = twistLimit;
        bob.setActive(true);
        s.steps(1);
        // The carrier spins about the bob's axis: held, the bob turns with it; free, it lags.
        cart.getComponent<engine::Rigidbody>()->setAngularVelocity(Vec3(0, 3, 0));
        float twist = 0.0f;
        for (int i = 0; i < 10; ++i) {
            s.steps(1);
            const float y = bob.transform().localEulerAngles().y;
            twist = std::max(twist, std::min(y, 360.0f - y));
        }
        if (twistLimit == 0.0f) EXPECT_LT(twist, 0.5f) << "held";
        else EXPECT_GT(twist, 2.0f) << "free to lag";
    }
}

TEST(Joints, BodiesHungOnAnObjectMovedFromCodeGoWithIt) {
    PhysicsScene s;
    s.physics().setGravity(Vec3(0.0f));
    engine::Object& cart = s.ball("cart", Vec3(0, 1, 0), 0.2f, 50.0f);
    engine::Object& bob = s.engine.scene().createObject("bob", &cart.transform());
    bob.setActive(false);
    bob.transform().setLocalPosition(Vec3(0, 0.5f, 0));
    bob.addComponent<engine::SphereCollider>().setRadius(0.05f);
    bob.addComponent<engine::Rigidbody>().setMass(1.0f);
    auto& spring = bob.addComponent<engine::SpringJoint>();
    spring.connectedBody = engine::Handle<engine::Rigidbody>(cart.getComponent<engine::Rigidbody>());
    bob.setActive(true);
    s.steps(2);
    cart.transform().setPosition(Vec3(40, 1, -25)); // a respawn
    s.steps(1);
    testing_support::expectNearVec3(bob.transform().position(), Vec3(40, 1.5f, -25), 1e-3f);
    EXPECT_LT(glm::length(bob.getComponent<engine::Rigidbody>()->velocity()), 0.01f) << "no yank across the map";
}

TEST(Joints, AJointLetsGoWhenABodyLeavesAndHoldsAgainWhenItIsBack) {
    PhysicsScene s;
    engine::Object& r = rod(s, "rod", Vec3(0, 2, 0));
    engine::Object& hook = s.ball("hook", Vec3(0, 2.05f, 0), 0.05f, 1.0f);
    hook.getComponent<engine::Rigidbody>()->setKinematic(true);
    auto& joint = r.addComponent<engine::ConeTwistJoint>();
    joint.connectedBody = engine::Handle<engine::Rigidbody>(hook.getComponent<engine::Rigidbody>());
    r.setActive(true);
    s.steps(5);
    ASSERT_NE(joint.constraint(), nullptr);
    EXPECT_NEAR(r.transform().position().y, 2.0f, 0.005f);
    hook.setActive(false);
    s.steps(1);
    EXPECT_EQ(joint.constraint(), nullptr);
    s.steps(20);
    EXPECT_LT(r.transform().position().y, 1.8f) << "without its hook the rod falls";
    hook.setActive(true);
    s.steps(1);
    EXPECT_NE(joint.constraint(), nullptr);
    s.engine.scene().destroy(hook);
    s.steps(3); // the lost hook is not solved against
    EXPECT_EQ(joint.constraint(), nullptr);
}

TEST(Joints, AreContentComponents) {
    testing_support::TempDir dir;
    dir.write("Resources/pendulum.json", R"({
      "name": "pendulum",
      "children": [
        {"name": "top", "position": [0, 2, 0],
         "components": [{"type": "SphereCollider", "radius": 0.05}, {"type": "Rigidbody", "mass": 1, "isKinematic": true}],
         "children": [
           {"name": "arm", "components": [
             {"type": "CapsuleCollider", "radius": 0.04, "height": 0.4, "center": [0, -0.2, 0]},
             {"type": "Rigidbody", "mass": 2},
             {"type": "HingeJoint", "connectedBody": {"ref": "top", "component": "Rigidbody"},
              "axis": [0, 0, 1], "lowerLimit": -30, "upperLimit": 30}]}]}]})");
    PhysicsScene s;
    s.engine.content().setBase(dir.path());
    engine::Object* p = s.engine.instantiate("pendulum");
    ASSERT_NE(p, nullptr);
    auto* hinge = p->transform().find("top/arm")->object().getComponent<engine::HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    s.steps(1);
    EXPECT_NE(hinge->constraint(), nullptr);
    EXPECT_FLOAT_EQ(hinge->upperLimit, 30.0f);
}

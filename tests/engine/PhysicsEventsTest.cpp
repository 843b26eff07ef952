// Trigger enter/stay/exit and collision enter: who hears them, when, and what happens when
// either side leaves in the middle.
#include <algorithm>

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace engine;
using testing_support::PhysicsEventLog;
using testing_support::PhysicsScene;

namespace {

// A ball dropped through a 1 m trigger slab: inside for a handful of steps.
struct DropThrough : PhysicsScene {
    DropThrough() {
        Object& slab = box("slab", Vec3(0, 5, 0), Vec3(4, 1, 4), true);
        slabLog = &slab.addComponent<PhysicsEventLog>();
        Object& b = ball("ball", Vec3(0, 7, 0), 0.25f, 1.0f);
        ballLog = &b.addComponent<PhysicsEventLog>();
        ballObject = &b;
    }
    // Steps until the ball is inside the slab.
    void untilInside() {
        for (int i = 0; i < 200 && slabLog->count("enter ball") == 0; ++i) steps(1);
        ASSERT_EQ(slabLog->count("enter ball"), 1);
    }
    PhysicsEventLog* slabLog;
    PhysicsEventLog* ballLog;
    Object* ballObject;
};

} // namespace

TEST(PhysicsEvents, AFallThroughATriggerEntersStaysAndExitsOnBothSides) {
    DropThrough s;
    s.steps(100);
    for (PhysicsEventLog* log : {s.slabLog, s.ballLog}) {
        const std::string other = log == s.slabLog ? "ball" : "slab";
        ASSERT_EQ(log->count("enter " + other), 1);
        EXPECT_EQ(log->count("exit " + other), 1);
        EXPECT_GE(log->count("stay " + other), 3) << "a stay in every step inside";
        EXPECT_EQ(log->events.front(), "enter " + other);
        EXPECT_EQ(log->events.back(), "exit " + other);
    }
    EXPECT_LT(s.ballObject->transform().position().y, 0.0f) << "a trigger stops nothing";
}

TEST(PhysicsEvents, TheBodysObjectHearsWhatItsChildCollidersMeet) {
    PhysicsScene s;
    Object& slab = s.box("slab", Vec3(0, 5, 0), Vec3(4, 1, 4), true);
    Object& body = s.engine.scene().createObject("body");
    body.transform().setPosition(Vec3(0, 7, 0));
    auto& rb = body.addComponent<Rigidbody>();
    auto& bodyLog = body.addComponent<PhysicsEventLog>();
    Object& part = s.engine.scene().createObject("part", &body.transform());
    part.addComponent<SphereCollider>().setRadius(0.25f);
    auto& partLog = part.addComponent<PhysicsEventLog>();
    s.steps(100);
    EXPECT_EQ(rb.object().name(), "body");
    EXPECT_EQ(bodyLog.count("enter slab"), 1);
    EXPECT_EQ(partLog.count("enter slab"), 1);
    EXPECT_EQ(bodyLog.count("exit slab"), 1);
    (void)slab;
}

TEST(PhysicsEvents, ExitsComeAtOnceWhenEitherSideLeaves) {
    struct Case {
        const char* how;
        void (*leave)(DropThrough&);
        bool ballHearsIt;
    };
    for (Case c : {Case{"trigger disabled", [](DropThrough& s) { s.engine.scene().find("slab")->getComponent<Collider>()->setEnabled(false); }, true},
                   Case{"ball's collider disabled", [](DropThrough& s) { s.ballObject->getComponent<Collider>()->setEnabled(false); }, true},
                   Case{"ball deactivated", [](DropThrough& s) { s.ballObject->setActive(false); }, true},
                   Case{"ball destroyed", [](DropThrough& s) { s.engine.scene().destroy(*s.ballObject); s.engine.scene().flushDestroyed(); }, false}}) {
        DropThrough s;
        s.untilInside();
        PhysicsEventLog* ballLog = s.ballLog;
        const size_t ballEventsBefore = ballLog->events.size();
        c.leave(s);
        EXPECT_EQ(s.slabLog->count("exit ball"), 1) << c.how;
        if (c.ballHearsIt) {
            EXPECT_EQ(ballLog->count("exit slab"), 1) << c.how;
            EXPECT_GT(ballLog->events.size(), ballEventsBefore);
        }
        s.steps(3);
        EXPECT_EQ(s.slabLog->count("exit ball"), 1) << c.how << ": no second exit";
        EXPECT_EQ(s.slabLog->count("enter ball"), 1) << c.how;
    }
}

TEST(PhysicsEvents, ATriggerSwitchedBackOnIsEnteredAgain) {
    DropThrough s;
    s.untilInside();
    Collider* slab = s.engine.scene().find("slab")->getComponent<Collider>();
    slab->setEnabled(false);
    slab->setEnabled(true);
    s.steps(1);
    EXPECT_EQ(s.slabLog->count("enter ball"), 2);
    EXPECT_EQ(s.slabLog->count("exit ball"), 1);
}

namespace {
// Destroys whatever enters it, and takes its own collider off on the second visitor.
struct Shredder : Behaviour {
    int seen = 0;
    void onTriggerEnter(Collider& c) override {
        ++seen;
        c.object().scene().destroy(c.object());
        if (seen == 2) scene().destroyComponent(*object().getComponent<Collider>());
    }
};
} // namespace

TEST(PhysicsEvents, CallbacksMayDestroyEitherSide) {
    PhysicsScene s;
    Object& slab = s.box("slab", Vec3(0, 5, 0), Vec3(4, 1, 4), true);
    auto& shredder = slab.addComponent<Shredder>();
    auto& log = slab.addComponent<PhysicsEventLog>();
    s.ball("one", Vec3(0, 7, 0), 0.25f, 1.0f);
    s.ball("two", Vec3(1, 7, 0), 0.25f, 1.0f);
    s.ball("three", Vec3(-1, 9, 0), 0.25f, 1.0f);
    s.steps(120);
    EXPECT_EQ(shredder.seen, 2) << "the third ball fell through a slab that had lost its collider";
    EXPECT_EQ(log.count("exit one"), 1);
    EXPECT_EQ(log.count("exit two"), 1);
    EXPECT_EQ(s.engine.scene().find("one"), nullptr);
    ASSERT_NE(s.engine.scene().find("three"), nullptr);
    EXPECT_LT(s.engine.scene().find("three")->transform().position().y, 0.0f);
}

TEST(PhysicsEvents, CollisionEnterOnceWithPointNormalAndImpactSpeed) {
    PhysicsScene s;
    Object& ground = s.box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto& groundLog = ground.addComponent<PhysicsEventLog>();
    Object& ball = s.ball("ball", Vec3(2, 3, 1), 0.5f, 1.0f);
    auto& ballLog = ball.addComponent<PhysicsEventLog>();
    s.steps(150);
    ASSERT_EQ(ballLog.count("hit ground"), 1) << "resting on the ground is no new collision";
    ASSERT_EQ(groundLog.count("hit ball"), 1);
    EXPECT_NEAR(ballLog.last.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(ballLog.last.point.x, 2.0f, 0.05f);
    EXPECT_NEAR(ballLog.last.normal.y, 1.0f, 1e-3f) << "from the ground toward the ball";
    EXPECT_NEAR(groundLog.last.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(ballLog.last.relativeVelocity.y, -std::sqrt(2 * 9.81f * 2.5f), 0.3f);
    EXPECT_EQ(ballLog.last.collider, ground.getComponent<Collider>());
    EXPECT_EQ(groundLog.last.rigidbody, ball.getComponent<Rigidbody>());
}

TEST(PhysicsEvents, KinematicBodiesSetOffStaticTriggers) {
    PhysicsScene s;
    Object& gate = s.box("gate", Vec3(0, 0, 5), Vec3(4, 4, 0.5f), true);
    auto& log = gate.addComponent<PhysicsEventLog>();
    Object& car = s.box("car", Vec3(0, 0, 0), Vec3(1, 1, 2));
    car.addComponent<Rigidbody>().setKinematic(true);
    for (int i = 0; i < 60; ++i) {
        car.transform().setPosition(Vec3(0, 0, 0.2f * i));
        s.steps(1);
    }
    EXPECT_EQ(log.count("enter car"), 1);
    EXPECT_EQ(log.count("exit car"), 1);
}

TEST(PhysicsEvents, StaticCollidersAmongThemselvesAndTriggersSwitchedAtRunTime) {
    PhysicsScene s;
    Object& a = s.box("a", Vec3(0, 0, 0), Vec3(2, 2, 2), true);
    auto& log = a.addComponent<PhysicsEventLog>();
    s.box("b", Vec3(0.5f, 0, 0), Vec3(2, 2, 2));
    Object& floor = s.box("floor", Vec3(5, 0, 0), Vec3(4, 1, 4));
    Object& ball = s.ball("ball", Vec3(5, 3, 0), 0.25f, 1.0f);
    s.steps(60);
    EXPECT_TRUE(log.events.empty()) << "a static trigger and a static box: no body, no event";
    EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.02f);
    floor.getComponent<Collider>()->isTrigger = true;
    s.steps(60);
    EXPECT_LT(ball.transform().position().y, 0.0f) << "the floor became a trigger and let the ball through";
}

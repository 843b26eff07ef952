// The physics world on Bullet: falling and resting, our drag, force modes, kinematic and
// moved bodies, the centre of mass, casts, fast bodies and thin walls, repeatability.
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"

using namespace engine;
using testing_support::PhysicsScene;

// Each test builds its scene from scratch, drives the engine in fixed steps of 0.02 s and compares
// poses, velocities or query hits with values worked out by hand. Many tests run one step before
// they act, so that forces, velocities and queries meet bodies and colliders that have already
// been through the engine's loop. Tolerances are part of the checks: tight ones pin a formula,
// wide ones leave room for contacts settling. Nothing is carried from one test to the next.
TEST(PhysicsWorld, ABallFallsUnderGravityAndRestsOnTheGround) {
    PhysicsScene s;
    // The ground is 1 m thick and centred at y = -0.5, which puts its top face at y = 0. A resting
    // ball's height is then simply its radius, 0.5.
    s.box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Object& ball = s.ball("ball", Vec3(0, 10, 0), 0.5f, 2.0f);
    s.steps(50); // one second of free fall
    const float fallen = 10.0f - ball.transform().position().y;
    // The tolerance leaves room for stepping error. If speed is updated before position in 200
    // sub-steps of 0.005 s, the fall comes to about 4.93 m against the exact 4.905 m; whole steps
    // of 0.02 s would give about 5.00 m and fail.
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.05f);
    EXPECT_NEAR(ball.getComponent<Rigidbody>()->velocity().y, -9.81f, 0.01f);
    // The remaining 250 steps are five seconds, while the whole 9.5 m drop takes about 1.4 s. The
    // rest is time for the ball to lose its bounce and settle.
    s.steps(250);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "rests on the ground's top face";
    EXPECT_LT(glm::length(ball.getComponent<Rigidbody>()->velocity()), 0.05f);
}

// Drag divides the velocity by (1 + drag * h) in each sub-step, so the result depends on the
// sub-step length as well as on the drag. The test separates this from one division over the whole
// step: 10 / 1.06 is 9.434, but four divisions by 1.015 give 9.422.
TEST(PhysicsWorld, DragDampsVelocityByOurFormulaInEverySubStep) {
    PhysicsScene s;
    Object& ball = s.ball("ball", Vec3(0, 10, 0), 0.5f, 1.0f);
    auto* rb = ball.getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 3.0f;
    rb->angularDrag = 5.0f;
    s.steps(1);
    rb->setVelocity(Vec3(10, 0, 0));
    rb->setAngularVelocity(Vec3(0, 2, 0));
    s.steps(1);
    // With four sub-steps h is 0.005 s. The exponent 4 in the two checks below is a literal and
    // has to match kSubSteps if that constant changes. The spin ends near 2 / 1.025^4 = 1.812.
    const float h = Time::fixedDeltaTime / PhysicsWorld::kSubSteps;
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 3.0f * h), 4.0f), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f * std::pow(1.0f / (1.0f + 5.0f * h), 4.0f), 1e-4f);
    rb->useGravity = true;
    // Drag goes to zero so that gravity alone changes the vertical speed, by 9.81 * 0.02 = 0.196
    // m/s in the step.
    rb->drag = 0.0f;
    const float vy = rb->velocity().y;
    s.steps(1);
    EXPECT_NEAR(rb->velocity().y - vy, -9.81f * Time::fixedDeltaTime, 1e-4f) << "gravity switched back on";
}

// Force and Acceleration wait for the next step and act through it; Impulse and VelocityChange
// alter the velocity before addForce returns. Force and Impulse are divided by the mass, the other
// two are not. For this body the four results are 0.1, 0.2, 5 and 10 m/s.
TEST(PhysicsWorld, ForceModesActOverTheStepOrAtOnce) {
    struct Case { ForceMode mode; float expectedVelocity; bool atOnce; };
    // 2 kg body, 10 units of push along x.
    for (Case c : {Case{ForceMode::Force, 10.0f / 2.0f * Time::fixedDeltaTime, false},
                   Case{ForceMode::Acceleration, 10.0f * Time::fixedDeltaTime, false},
                   Case{ForceMode::Impulse, 10.0f / 2.0f, true},
                   Case{ForceMode::VelocityChange, 10.0f, true}}) {
        // A new scene for each case keeps the velocity of the last case out of the next one's
        // sums.
        PhysicsScene s;
        Object& ball = s.ball("ball", Vec3(0, 10, 0), 0.5f, 2.0f);
        auto* rb = ball.getComponent<Rigidbody>();
        rb->useGravity = false;
        s.steps(1);
        rb->addForce(Vec3(10, 0, 0), c.mode);
        // Before any step runs, the continuous modes must still read zero. This catches a mode
        // that is applied at the wrong time although its final speed is right.
        EXPECT_NEAR(rb->velocity().x, c.atOnce ? c.expectedVelocity : 0.0f, 1e-5f) << static_cast<int>(c.mode);
        s.steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocity, 1e-5f) << static_cast<int>(c.mode);
        // With gravity off, a further step must change nothing. A force that was not cleared after
        // its step would double the speed here, from 0.1 to 0.2 for ForceMode::Force.
        s.steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocity, 1e-5f) << "a force lasts one step only";
    }
}

// A torque given in the body's own axes has to be turned into world axes before it acts. Here own
// x maps to world -z, so an impulse of 4 on an inertia of 2 gives -2 rad/s about world z. Without
// the turn the spin would show up in x.
TEST(PhysicsWorld, TorqueInOwnAxesTurnsAboutTheBodysAxis) {
    PhysicsScene s;
    Object& ball = s.ball("ball", Vec3(0, 10, 0), 0.5f, 1.0f);
    ball.transform().setRotation(angleAxis(90, Vec3(0, 1, 0))); // own x now points along world -z
    auto* rb = ball.getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    // Equal inertia on the three axes keeps the world inertia the same at any rotation, so only
    // the direction of the torque is under test.
    rb->setInertiaTensor(Vec3(2.0f));
    s.steps(1);
    rb->addRelativeTorque(Vec3(4, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->angularVelocity().z, -2.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-4f);
}

// Moving the centre of mass changes the point that the linear velocity refers to. The body's
// motion must stay the same, so the stored linear velocity has to be adjusted by the spin crossed
// with the shift. The object's position and the inertia tensor must not follow the move.
TEST(PhysicsWorld, CentreOfMassMovesWithoutMovingTheBodyOrItsInertia) {
    PhysicsScene s;
    Object& o = s.engine.scene().createObject("body");
    o.transform().setPosition(Vec3(1, 5, 2));
    o.transform().setRotation(angleAxis(30, Vec3(0, 1, 0)));
    o.addComponent<BoxCollider>().setSize(Vec3(1, 0.5f, 2));
    auto& rb = o.addComponent<Rigidbody>();
    rb.setMass(70);
    rb.useGravity = false;
    rb.angularDrag = 0.0f;
    s.steps(1);
    const Vec3 inertia = rb.inertiaTensor();
    rb.setAngularVelocity(Vec3(0, 1, 0));
    const Vec3 placed = o.transform().position();
    // The probe lies away from the spin axis so that its velocity is not zero: a spin of 1 rad/s
    // about y at offset (0.7, 0.2, -0.4) gives (-0.4, 0, -0.7).
    const Vec3 probe = placed + Vec3(0.7f, 0.2f, -0.4f);
    const Vec3 before = rb.pointVelocity(probe);
    rb.setCenterOfMass(Vec3(0, -0.3f, 0.4f));
    EXPECT_EQ(rb.inertiaTensor(), inertia);
    EXPECT_NEAR(glm::length(rb.position() - placed), 0.0f, 1e-5f) << "the object stays where it is";
    // The centre of mass is given in the body's own axes, so the 30 degree turn has to be applied
    // before it is added to the position.
    EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - (placed + o.transform().rotation() * Vec3(0, -0.3f, 0.4f))), 0.0f, 1e-5f);
    // The shift is 0.4 m at right angles to the spin axis. If the linear velocity were left as it
    // was, the probe's velocity would be wrong by 0.4 m/s.
    EXPECT_NEAR(glm::length(rb.pointVelocity(probe) - before), 0.0f, 1e-5f) << "every point keeps its velocity";
}

TEST(PhysicsWorld, InertiaSetExplicitlyIsKeptAndDefaultsComeFromTheColliders) {
    PhysicsScene s;
    Object& o = s.engine.scene().createObject("body");
    o.addComponent<BoxCollider>().setSize(Vec3(2, 2, 2));
    auto& rb = o.addComponent<Rigidbody>();
    rb.setMass(6);
    // For a solid box the inertia about x is mass * (y² + z²) / 12, here 6 * 8 / 12 = 4. It is
    // read without a step, so the default must be ready as soon as the collider and mass are set.
    EXPECT_NEAR(rb.inertiaTensor().x, 6.0f * (4 + 4) / 12.0f, 0.05f) << "a solid 2 m cube";
    rb.setInertiaTensor(Vec3(32, 20.4f, 14.6f));
    // A later mass change must not recompute an inertia that was set by hand. Taken from the
    // collider again, it would be 70 * 8 / 12, about 46.7, instead of 20.4.
    rb.setMass(70);
    EXPECT_NEAR(rb.inertiaTensor().y, 20.4f, 1e-4f);
}

// A kinematic body takes its pose from the transform and ignores gravity, yet still shoves dynamic
// bodies. The two start 0.2 m apart, since the centres are 1.2 m apart and each reaches 0.5 m
// towards the other.
TEST(PhysicsWorld, KinematicBodiesFollowTheirTransformAndPushOthers) {
    PhysicsScene s;
    Object& pusher = s.engine.scene().createObject("pusher");
    pusher.addComponent<BoxCollider>().setSize(Vec3(1, 1, 1));
    auto& rb = pusher.addComponent<Rigidbody>();
    rb.setKinematic(true);
    pusher.transform().setPosition(Vec3(0, 10, 0));
    Object& ball = s.ball("ball", Vec3(1.2f, 10, 0), 0.5f, 1.0f);
    ball.getComponent<Rigidbody>()->useGravity = false;
    for (int i = 0; i < 25; ++i) {
        // The transform is written before each step, 5 cm further each time, which amounts to 2.5
        // m/s. The last value of i is 24, so the pusher ends at 0.05 * 24 = 1.2.
        pusher.transform().setPosition(Vec3(0.05f * i, 10, 0));
        s.steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.2f, 1e-5f);
    EXPECT_NEAR(pusher.transform().position().y, 10.0f, 1e-5f) << "no gravity for a kinematic body";
    // The pusher's front face ends at x = 1.7, so a ball centre beyond that has been carried along
    // and not run over.
    EXPECT_GT(ball.transform().position().x, 1.7f) << "pushed along";
}

// A write to the transform is a jump, not a motion: the velocity must not be derived from the 50 m
// covered. After the jump the body moves on at its own 1 m/s, which adds 0.02 m in one step and
// gives 50.02.
TEST(PhysicsWorld, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    PhysicsScene s;
    Object& ball = s.ball("ball", Vec3(0, 10, 0), 0.5f, 1.0f);
    auto* rb = ball.getComponent<Rigidbody>();
    rb->useGravity = false;
    s.steps(1);
    rb->setVelocity(Vec3(1, 0, 0));
    ball.transform().setPosition(Vec3(50, 3, 0));
    s.steps(1);
    EXPECT_NEAR(ball.transform().position().x, 50.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

// The shown transform lags the physics pose: it blends the last two step poses by the share of a
// step left over in the frame. The two must stay separate, because a step that began from the
// blend would lose distance.
TEST(PhysicsWorld, InterpolatedBodiesShowTheBlendBetweenSteps) {
    PhysicsScene s;
    Object& ball = s.ball("ball", Vec3(0, 10, 0), 0.5f, 1.0f);
    auto* rb = ball.getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->interpolate = true;
    s.steps(1);
    rb->setVelocity(Vec3(1, 0, 0));
    s.engine.frame(0.02f); // exactly one step, nothing left over: the previous step's pose shows
    EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->position().x, 0.02f, 1e-5f) << "the physics pose";
    s.engine.frame(0.01f); // half way into the next step
    EXPECT_NEAR(ball.transform().position().x, 0.01f, 1e-5f);
    s.engine.frame(0.01f);
    // This frame completes the second step, from 0.02 to 0.04. Had the step begun at the 0.01
    // shown on screen, the body would be at 0.03.
    EXPECT_NEAR(rb->position().x, 0.04f, 1e-5f) << "the step started from the physics pose, not the blend";
    EXPECT_NEAR(ball.transform().position().x, 0.02f, 1e-5f);
    s.engine.frame(0.005f);
    // A quarter of a step is left over, so the blend is 0.02 + 0.25 * (0.04 - 0.02) = 0.025.
    EXPECT_NEAR(ball.transform().position().x, 0.025f, 1e-5f);
    ball.transform().setPosition(Vec3(5, 10, 0)); // from code, between steps: it wins
    // This brings the leftover to half a step, so no step runs and only the blend could overwrite
    // the position set by hand. It must leave it alone.
    s.engine.frame(0.005f);
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-5f);
}

TEST(PhysicsWorld, RaysReportPointNormalDistanceAndColliderButNotTriggers) {
    PhysicsScene s;
    Object& ground = s.box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    s.box("trigger", Vec3(0, 2, 0), Vec3(4, 1, 4), true);
    Object& ball = s.ball("ball", Vec3(3, 1, 0), 0.5f, 1.0f);
    s.steps(1);
    RaycastHit hit;
    // The direction has length 2 on purpose: distance must come back in world units, not in
    // multiples of the vector. The trigger's top at y = 2.5 lies in the ray's path and would be
    // reported first if triggers counted.
    ASSERT_TRUE(s.physics().raycast(Vec3(0, 5, 0), Vec3(0, -2, 0), 10, hit));
    EXPECT_EQ(hit.collider, ground.getComponent<Collider>());
    // The ground has a collider but no body, so the hit carries a collider and a null rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_FALSE(s.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 4.9f, hit)) << "too short";
    // The ball has a body and gravity has already acted on it for a step, so its current position
    // is read back and not assumed.
    const Vec3 at = ball.transform().position();
    ASSERT_TRUE(s.physics().raycast(at + Vec3(0, 3, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.rigidbody, ball.getComponent<Rigidbody>());
    EXPECT_EQ(hit.collider, ball.getComponent<Collider>());
    // The last argument names a body to leave out. The same ray then passes through the ball and
    // goes on to the ground.
    ASSERT_TRUE(s.physics().raycast(at + Vec3(0, 3, 0), Vec3(0, -1, 0), 10, hit, ball.getComponent<Rigidbody>()));
    EXPECT_EQ(hit.collider, ground.getComponent<Collider>()) << "the ignored body is looked through";
}

// The last argument of sphereCast limits the slope in degrees. A surface beyond it is passed over
// and the cast goes on, so something further along can still be hit.
TEST(PhysicsWorld, SphereCastsSkipSurfacesSteeperThanAsked) {
    PhysicsScene s;
    s.box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    // The wall's near face is at z = 1.1. A sphere of radius 0.3 coming down at z = 0.8 just
    // grazes it, the case where a vertical face could wrongly stop a downward cast. The ground is
    // met after 3 - 0.3 = 2.7 m.
    Object& wall = s.box("wall", Vec3(0, 1, 1.2f), Vec3(4, 2, 0.2f));
    Object& slope = s.box("slope", Vec3(8, 0, 0), Vec3(4, 1, 4));
    slope.transform().setRotation(angleAxis(45, Vec3(1, 0, 0)));
    s.steps(1);
    RaycastHit hit;
    // Coming down beside the wall's face: the face is vertical, the ground flat.
    ASSERT_TRUE(s.physics().sphereCast(Vec3(0, 3, 0.8f), 0.3f, Vec3(0, -1, 0), 5, hit, nullptr, 60));
    EXPECT_NE(hit.collider, wall.getComponent<Collider>());
    EXPECT_NEAR(hit.distance, 2.7f, 0.02f);
    ASSERT_TRUE(s.physics().sphereCast(Vec3(0, 1, -2), 0.3f, Vec3(0, 0, 1), 5, hit));
    EXPECT_EQ(hit.collider, wall.getComponent<Collider>()) << "a wall faces a cast straight at it";
    // The sphere's centre travels from z = -2 to 0.3 m short of the face at 1.1, which is 2.8 m.
    EXPECT_NEAR(hit.distance, 2.8f, 0.02f);
    // The slope is tilted by 45 degrees, so a limit of 60 accepts it and the limit of 30 below
    // rejects it. Its normal has y = cos 45°, the square root of 0.5.
    ASSERT_TRUE(s.physics().sphereCast(Vec3(8, 5, 0), 0.3f, Vec3(0, -1, 0), 10, hit, nullptr, 60));
    EXPECT_EQ(hit.collider, slope.getComponent<Collider>());
    EXPECT_NEAR(hit.normal.y, std::sqrt(0.5f), 1e-3f);
    ASSERT_TRUE(s.physics().sphereCast(Vec3(8, 5, 0), 0.3f, Vec3(0, -1, 0), 10, hit, nullptr, 30));
    EXPECT_NE(hit.collider, slope.getComponent<Collider>()) << "too steep at 30 degrees: on to the ground below";
}

TEST(PhysicsWorld, SphereCastsMeetBoxFacesEdgesAndCornersWhereTheSphereFirstTouches) {
    // A static box (met exactly) and the same box on a body (met by Bullet's general cast).
    PhysicsScene s;
    Object& still = s.box("still", Vec3(0, 0, 0), Vec3(2, 2, 2));
    still.transform().setRotation(angleAxis(20, Vec3(0, 1, 0)));
    Object& carried = s.engine.scene().createObject("carried");
    carried.transform().setPositionAndRotation(Vec3(10, 0, 0), angleAxis(20, Vec3(0, 1, 0)));
    carried.addComponent<BoxCollider>().setSize(Vec3(2, 2, 2));
    // Kinematic, so that gravity does not move the box away from the place the expected distances
    // are worked out for.
    carried.addComponent<Rigidbody>().setKinematic(true);
    s.steps(1);
    const float r = 0.5f;
    struct Case { const char* where; Vec3 offset; float expected; };
    const Quat turn = angleAxis(20, Vec3(0, 1, 0));
    // The box's top is at y = 1 and its sides are 1 m from the middle. Over the face the centre
    // travels 5 - 1 - 0.5 = 3.5. At 0.3 m past the edge it stops 0.4 above the top, so 3.6. At 0.2
    // m past two sides it travels about 3.588. At 0.6 m past a side it misses, marked by -1.
    for (Case c : {Case{"face", Vec3(0.3f, 0, -0.2f), 5.0f - 1.0f - r},
                   Case{"edge", Vec3(1.3f, 0, 0), 5.0f - 1.0f - std::sqrt(r * r - 0.3f * 0.3f)},
                   Case{"corner", Vec3(1.2f, 0, 1.2f), 5.0f - 1.0f - std::sqrt(r * r - 2 * 0.2f * 0.2f)},
                   Case{"beside", Vec3(1.6f, 0, 0), -1.0f}}) {
        for (float at : {0.0f, 10.0f}) {
            RaycastHit hit;
            // The offset is turned with the box, so "edge" and "corner" keep their meaning
            // although the box stands at 20 degrees.
            const Vec3 origin = Vec3(at, 5, 0) + turn * c.offset;
            const bool met = s.physics().sphereCast(origin, r, Vec3(0, -1, 0), 4.9f, hit);
            if (c.expected < 0) {
                EXPECT_FALSE(met) << c.where << " " << at;
                continue;
            }
            ASSERT_TRUE(met) << c.where << " " << at;
            // Bullet rounds a box's edges by its 4 cm collision margin; the static box is met exactly.
            EXPECT_NEAR(hit.distance, c.expected, at > 0 ? 0.04f : 0.002f) << c.where << (at > 0 ? " on a body" : " static");
            // The distance is how far the centre travelled, while the point is where the surface
            // was touched. The two must lie one radius apart, and the normal must point from the
            // contact to the centre.
            const Vec3 centre = origin + Vec3(0, -hit.distance, 0);
            EXPECT_NEAR(glm::length(centre - hit.point), r, 0.01f) << c.where;
            EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(centre - hit.point)), 1.0f, 0.01f) << c.where;
        }
    }
}

TEST(PhysicsWorld, MeshAndCapsuleCollidersTakePart) {
    PhysicsScene s;
    Object& ramp = s.engine.scene().createObject("ramp");
    auto& mesh = ramp.addComponent<MeshCollider>();
    mesh.setVertices({Vec3(-5, 0, 0), Vec3(5, 0, 0), Vec3(5, 1, 10), Vec3(-5, 1, 10)});
    // Both triangles share the diagonal from corner 0 to corner 2. The ray below, at x = 0 and z =
    // 5, comes down exactly on it, so a gap between the triangles would let it through.
    mesh.setTriangles({0, 2, 1, 0, 3, 2});
    Object& pole = s.engine.scene().createObject("pole");
    pole.transform().setPosition(Vec3(20, 0, 0));
    auto& capsule = pole.addComponent<CapsuleCollider>();
    capsule.setHeight(4);
    capsule.setRadius(0.25f);
    capsule.setCenter(Vec3(0, 2, 0));
    s.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(s.physics().raycast(Vec3(0, 5, 5), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.collider, &mesh);
    // The ramp climbs 1 m over 10 m of z, so half way along it is 0.5 m high.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    ASSERT_TRUE(s.physics().raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.collider, &capsule);
    // The height of 4 includes the round caps: centred at y = 2, the capsule ends at y = 4. Caps
    // added on top would put the hit at 4.25.
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
}

TEST(PhysicsWorld, DisabledCollidersLeaveAtOnceAndMovedOnesAreFoundWhereTheyAre) {
    PhysicsScene s;
    Object& block = s.box("block", Vec3(0, 0, 0), Vec3(1, 1, 1));
    s.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(s.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    block.getComponent<Collider>()->setEnabled(false);
    // No step runs between disabling and this ray, so the collider has to leave the world inside
    // setEnabled.
    EXPECT_FALSE(s.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    block.getComponent<Collider>()->setEnabled(true);
    block.transform().setPosition(Vec3(10, 0, 0));
    s.steps(1);
    EXPECT_FALSE(s.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_TRUE(s.physics().raycast(Vec3(10, 5, 0), Vec3(0, -1, 0), 10, hit));
    block.transform().setLocalScale(Vec3(1, 4, 1));
    s.steps(1);
    ASSERT_TRUE(s.physics().raycast(Vec3(10, 5, 0), Vec3(0, -1, 0), 10, hit));
    // The scale multiplies the collider's size: 1 m times 4 is 4 m high, so the top is 2 m above
    // the middle.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "scaled with its object";
}

// A collider on a child belongs to the body on its parent, whichever was added first. The body has
// no collider of its own, so only the child's box can hold it up.
TEST(PhysicsWorld, ChildCollidersBelongToTheBodyAbove) {
    PhysicsScene s;
    s.box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Object& body = s.engine.scene().createObject("body");
    body.transform().setPosition(Vec3(0, 3, 0));
    Object& part = s.engine.scene().createObject("part", &body.transform());
    part.transform().setLocalPosition(Vec3(0, -1, 0));
    auto& c = part.addComponent<BoxCollider>();
    c.setSize(Vec3(0.5f));
    auto& rb = body.addComponent<Rigidbody>(); // added after its collider: it takes the collider over
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    s.steps(200);
    // The part is a 0.5 m cube, so its middle rests 0.25 m up. Four seconds are ample for the fall
    // of 1.75 m.
    EXPECT_NEAR(part.transform().position().y, 0.25f, 0.02f) << "the part rests on the ground, the body above it";
    body.getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_EQ(c.attachedRigidbody(), nullptr) << "static without its body";
}

// At 22.2 m/s the body covers 0.44 m in a step and 0.11 m in a sub-step, more than twice the
// wall's thickness. Both headings are tried because the box is 1.8 m long but only 0.24 m wide,
// and side on there is far less of it to overlap the wall.
TEST(PhysicsWorld, ABikeSizedBodyDoesNotTunnelAThinWallAt80KilometresAnHour) {
    // The bike's frame box, head on and side on, into a 5 cm wall.
    for (float heading : {0.0f, 90.0f}) {
        PhysicsScene s;
        s.box("wall", Vec3(0, 0, 5), Vec3(4, 4, 0.05f));
        Object& frame = s.engine.scene().createObject("frame");
        frame.transform().setRotation(angleAxis(heading, Vec3(0, 1, 0)));
        frame.addComponent<BoxCollider>().setSize(Vec3(0.24f, 0.8f, 1.8f));
        auto& rb = frame.addComponent<Rigidbody>();
        rb.setMass(70);
        rb.useGravity = false;
        s.steps(1);
        rb.setVelocity(Vec3(0, 0, 80 / 3.6f));
        for (int i = 0; i < 50; ++i) {
            s.steps(1);
            // The middle of the body is checked after each step, not only at the end, so that
            // passing through and coming back also fails.
            ASSERT_LT(frame.transform().position().z, 5.0f) << heading << " step " << i;
        }
    }
}

// Two runs in separate engines must agree to the last bit, so the comparison uses exact equality.
// Contacts are what could bring in differences of order, so the balls are staggered to fall onto
// each other, with masses from 1 to 6.
TEST(PhysicsWorld, SameInputsGiveBitIdenticalResults) {
    auto run = [] {
        PhysicsScene s;
        s.box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        std::vector<Object*> balls;
        for (int i = 0; i < 6; ++i) balls.push_back(&s.ball("b" + std::to_string(i), Vec3(0.3f * i, 2.0f + 1.1f * i, 0.1f * i), 0.5f, 1.0f + i));
        s.steps(150);
        std::vector<float> out;
        for (Object* b : balls) {
            const Vec3 p = b->transform().position();
            const Quat q = b->transform().rotation();
            // Plain numbers are copied out because the balls belong to the scene, which ends with
            // the lambda. Six balls with seven values each make 42.
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

// A body turns no faster than its max angular velocity (7 rad/s unless set), also when a
// torque far beyond it pushes it against the ground, which must not fling it into the air.
TEST(PhysicsWorld, BodiesTurnNoFasterThanTheirMaxAngularVelocity) {
    PhysicsScene s;
    s.box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Object& plank = s.engine.scene().createObject("plank");
    plank.transform().setPosition(Vec3(0, 0.1f, 0));
    plank.addComponent<BoxCollider>().setSize(Vec3(0.2f, 0.2f, 2.0f));
    auto& rb = plank.addComponent<Rigidbody>();
    rb.setMass(50.0f);
    EXPECT_EQ(rb.maxAngularVelocity, 7.0f);
    s.steps(20);
    float fastest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 25; ++i) {
        rb.addTorque(Vec3(-1e6f, 0, 0)); // about 1000 rad/s in a step, unchecked
        s.steps(1);
        // The highest values over the 25 steps are kept, so a spike in a single step is not hidden
        // by a calm end.
        fastest = std::max(fastest, glm::length(rb.angularVelocity()));
        highest = std::max(highest, rb.position().y);
    }
    EXPECT_LE(fastest, 7.0f + 1e-3f);
    // The lower bound shows that the limit was really reached; a torque that did nothing would
    // satisfy the upper bound as well.
    EXPECT_GT(fastest, 6.9f);
    // Thrown straight up at 7 m/s, a body rises 49 / (2 * 9.81), about 2.5 m, which stays below
    // the 3 m allowed.
    EXPECT_LT(highest, 3.0f) << "an end 1 m from the middle digging in at 7 m/s lifts it a little, no more";

    Object& ball = s.ball("ball", Vec3(5, 10, 0), 0.5f, 1.0f);
    auto* free = ball.getComponent<Rigidbody>();
    free->useGravity = false;
    free->angularDrag = 0.0f;
    // The limit belongs to each body and can be raised. This ball's inertia is 0.4 * 1 * 0.25 =
    // 0.1, so the torque alone would give 2000 rad/s in a step. Zero angular drag keeps the result
    // at exactly the limit.
    free->maxAngularVelocity = 50.0f;
    free->addTorque(Vec3(0, 1e4f, 0));
    s.steps(1);
    EXPECT_NEAR(glm::length(free->angularVelocity()), 50.0f, 1e-3f);
}

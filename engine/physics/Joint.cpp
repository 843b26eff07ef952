/*
 * Fixes a joint's rest frame to its two bodies and keeps a Bullet constraint between them. The
 * first activation records the frame in both objects' frames; the physics world then lists the
 * joint, and refreshJoint builds, moves or drops the constraint to match the bodies that are live.
 * Each joint type only supplies its constraint and limits through makeConstraint and moveFrames.
 * The world holds a plain pointer to a constraint the joint owns, so dropConstraint has to run
 * before either the constraint or one of its bodies is freed.
 */
#include "engine/physics/Joint.h"

#include <algorithm>

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

ENGINE_REGISTER(Joint, "Joint") {
    t.field(ENGINE_MEMBER(connectedBody))
        .field(ENGINE_MEMBER(anchor))
        .field(ENGINE_MEMBER(axis))
        .field(ENGINE_MEMBER(swingAxis))
        .field(ENGINE_MEMBER(enableCollision));
}

ENGINE_REGISTER(ConeTwistJoint, "ConeTwistJoint") {
    t.base<Joint>();
    t.field(ENGINE_MEMBER(twistLimit))
        .field(ENGINE_MEMBER(swing1Limit))
        .field(ENGINE_MEMBER(swing2Limit));
}

ENGINE_REGISTER(HingeJoint, "HingeJoint") {
    t.base<Joint>();
    t.field(ENGINE_MEMBER(lowerLimit)).field(ENGINE_MEMBER(upperLimit));
}

ENGINE_REGISTER(SpringJoint, "SpringJoint") {
    t.base<Joint>();
    t.field(ENGINE_MEMBER(spring))
        .field(ENGINE_MEMBER(damper))
        .field(ENGINE_MEMBER(angularLimit))
        .field(ENGINE_MEMBER(twistLimit));
}

namespace {

float radians(float deg) { return deg * kDegToRad; }

// The joint's axes as a rotation: x along the main axis, y along the swing axis made square
// to it, z completing them.
Quat frameFromAxes(const Vec3& axis, const Vec3& swing) {
    Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
    // Taking out the part along x leaves y square to it: axis (1, 0, 0) with swing (1, 1, 0) gives
    // (0, 1, 0).
    Vec3 y = swing - x * glm::dot(swing, x);
    // A swing axis that is zero or parallel to the main axis leaves nothing to normalize, so the
    // up axis stands in, or the x axis when the main axis is itself nearly upright.
    if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    // This order of the cross product makes the frame right-handed, which the conversion to a
    // quaternion needs.
    const Vec3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Bullet's hinge turns about the frame's z: the same frame turned so that its z is our x.
btTransform hingeFrame(const btTransform& f) {
    // Multiplying on the right turns the frame about its own y and leaves its origin in place.
    return f * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0));
}

Pose objectPose(const Transform& t) { return {t.position(), t.rotation()}; }

} // namespace

Joint::Joint() = default;

Joint::~Joint() {
    if (live_) engine().physics().impl_->removeJoint(*this);
}

Rigidbody* Joint::ownBody() const { return object().getComponent<Rigidbody>(); }

void Joint::onActivated() {
    // Done once only: a joint switched off and on again keeps its first rest pose, even if the
    // bodies have moved since.
    if (!framed_) fixFrames();
    live_ = true;
    PhysicsWorldImpl& w = *engine().physics().impl_;
    // Listed before the refresh, which may build nothing while a body is not live; the joint then
    // stays listed without a constraint.
    w.addJoint(*this);
    w.refreshJoint(*this);
}

void Joint::onDeactivated() {
    live_ = false;
    engine().physics().impl_->removeJoint(*this);
}

void Joint::fixFrames() {
    const Transform& t = transform();
    frameRotation_ = frameFromAxes(axis, swingAxis);
    // A pose carries no scale, so the anchor is scaled here: (0, 1, 0) on an object of scale 2
    // becomes (0, 2, 0).
    frameInA_ = anchor * t.lossyScale();
    const Pose world = objectPose(t) * Pose{frameInA_, frameRotation_};
    const Rigidbody* other = connectedBody.get();
    // With no connected body the frame is kept in world space.
    const Pose inOther = other ? objectPose(other->transform()).inverse() * world : world;
    connectedAnchor_ = inOther.position;
    connectedRotation_ = inOther.rotation;
    // Remembered because connectedBody also reads as null once its body is gone; refreshJoint must
    // tell that case from a joint meant for the world.
    toWorld_ = other == nullptr;
    framed_ = true;
}

Vec3 Joint::worldAnchor() const {
    const Rigidbody* a = ownBody();
    if (!a) return transform().position();
    return a->position() + a->rotation() * frameInA_;
}

Vec3 Joint::connectedWorldAnchor() const {
    const Rigidbody* b = connectedBody.get();
    if (!b) return connectedAnchor_;
    return b->position() + b->rotation() * connectedAnchor_;
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::makeConstraint(btRigidBody& a, btRigidBody& b, const JointFrames& f) const {
    auto c = std::make_unique<btConeTwistConstraint>(a, b, f.a, f.b);
    // Bullet's first swing span is about the frame's z, the second about its y.
    c->setLimit(radians(swing2Limit), radians(swing1Limit), radians(twistLimit), 1.0f, 0.3f, 1.0f);
    return c;
}

void ConeTwistJoint::moveFrames(btTypedConstraint& c, const JointFrames& f) const {
    static_cast<btConeTwistConstraint&>(c).setFrames(f.a, f.b);
}

// Limits given in the wrong order are sorted, since Bullet takes a lower limit above the upper one
// as no limit at all: 0 and -120 still allow -120 to 0.
std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& a, btRigidBody& b, const JointFrames& f) const {
    auto c = std::make_unique<btHingeConstraint>(a, b, hingeFrame(f.a), hingeFrame(f.b));
    // Bullet's hinge angle is the turn of the first body against the second: ours.
    c->setLimit(radians(std::min(lowerLimit, upperLimit)), radians(std::max(lowerLimit, upperLimit)), 0.9f, 0.3f, 1.0f);
    return c;
}

void HingeJoint::moveFrames(btTypedConstraint& c, const JointFrames& f) const {
    static_cast<btHingeConstraint&>(c).setFrames(hingeFrame(f.a), hingeFrame(f.b));
}

std::unique_ptr<btTypedConstraint> SpringJoint::makeConstraint(btRigidBody& a, btRigidBody& b, const JointFrames& f) const {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, f.a, f.b, RO_XYZ);
    // Equal lower and upper limits lock an axis, so the anchor cannot slide.
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    // About y the frame's Euler order allows less than a quarter turn.
    const float limit = radians(std::clamp(angularLimit, 0.0f, 85.0f));
    const float twist = radians(std::clamp(twistLimit, 0.0f, 180.0f));
    c->setAngularLowerLimit(btVector3(-twist, -limit, -limit));
    c->setAngularUpperLimit(btVector3(twist, limit, limit));
    // Indices 0 to 2 are the linear axes and 3 to 5 the angular ones, so only turning is sprung.
    // The two frames coincide in the rest pose, which makes angle 0 the point the springs pull
    // toward.
    for (int i = 3; i < 6; ++i) {
        c->enableSpring(i, spring > 0.0f);
        c->setStiffness(i, std::max(0.0f, spring));
        c->setDamping(i, std::max(0.0f, damper));
        c->setEquilibriumPoint(i, 0.0f);
    }
    return c;
}

void SpringJoint::moveFrames(btTypedConstraint& c, const JointFrames& f) const {
    static_cast<btGeneric6DofSpring2Constraint&>(c).setFrames(f.a, f.b);
}

// --- In the world -----------------------------------------------------------------------

void PhysicsWorldImpl::addJoint(Joint& j) {
    // A joint is listed at most once, however often it is added.
    if (std::find(joints.begin(), joints.end(), &j) == joints.end()) joints.push_back(&j);
}

void PhysicsWorldImpl::removeJoint(Joint& j) {
    dropConstraint(j);
    std::erase(joints, &j);
}

void PhysicsWorldImpl::dropConstraint(Joint& j) {
    if (!j.constraint_) return;
    // Removal comes before the reset, as the world would otherwise keep a pointer to freed memory.
    world().removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    j.builtA_ = j.builtB_ = nullptr;
}

// Must run while the body still exists, because removing a constraint also touches the bodies it
// links. The joints stay listed and can be built again by a later refresh.
void PhysicsWorldImpl::dropConstraintsOf(const BodySlot& b) {
    const btRigidBody* body = b.body.get();
    for (Joint* j : joints)
        if (j->builtA_ == body || j->builtB_ == body) dropConstraint(*j);
}

void PhysicsWorldImpl::refreshJoint(Joint& j) {
    const Rigidbody* own = j.ownBody();
    const Rigidbody* other = j.connectedBody.get();
    btRigidBody* a = own && own->slot_ ? own->slot_->body.get() : nullptr;
    btRigidBody* b = other && other->slot_ ? other->slot_->body.get() : nullptr;
    // No constraint can stand without a live body of its own, with a connected body that is lost
    // or not live, or between a body and itself.
    if (!a || (!other && !j.toWorld_) || (other && !b) || other == own) {
        dropConstraint(j);
        return;
    }
    // A constraint is bound to its bodies for life, so a replaced body means a new one. For a
    // joint to the world both b and builtB_ are null and match.
    if (j.constraint_ && (j.builtA_ != a || j.builtB_ != b)) dropConstraint(j);
    const Vec3 comA = own->centerOfMass();
    const Vec3 comB = other ? other->centerOfMass() : Vec3(0.0f);
    if (j.constraint_ && comA == j.builtComA_ && comB == j.builtComB_) return;
    JointFrames f;
    // Bullet measures from the centre of mass, not the object's origin: with the centre at (0,
    // -0.3, 0), an anchor at (0, 1, 0) becomes (0, 1.3, 0).
    f.a = (Pose{-comA, Quat(1, 0, 0, 0)} * Pose{j.frameInA_, j.frameRotation_}).bt();
    f.b = (Pose{-comB, Quat(1, 0, 0, 0)} * Pose{j.connectedAnchor_, j.connectedRotation_}).bt();
    j.builtComA_ = comA;
    j.builtComB_ = comB;
    // Only a centre of mass moved, so the constraint stays in the world and its limits are not
    // read again.
    if (j.constraint_) {
        j.moveFrames(*j.constraint_, f);
        return;
    }
    j.constraint_ = j.makeConstraint(*a, b ? *b : btTypedConstraint::getFixedBody(), f);
    j.builtA_ = a;
    j.builtB_ = b;
    // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
    // negation.
    world().addConstraint(j.constraint_.get(), !j.enableCollision);
}

} // namespace engine

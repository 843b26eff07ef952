// Colliders, rigid bodies and wheels joining and leaving the Bullet world.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

namespace {

// Bullet's default filter pairs two objects only when each one's group is in the other's mask, so
// a change here has to be made on both sides. Static and kinematic leave each other out, and
// neither kind of trigger lists kGroupCast.
constexpr int kMaskDynamic = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupBodyTrigger | kGroupStaticTrigger | kGroupCast;
constexpr int kMaskKinematic = kGroupDynamic | kGroupBodyTrigger | kGroupStaticTrigger | kGroupCast;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger | kGroupCast;
constexpr int kMaskBodyTrigger = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupBodyTrigger | kGroupStaticTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;

// Passing the body that is leaving as `leaving` lets a search skip it while it is still a
// component, so the next body up is found instead.
Rigidbody* liveBodyOn(const Object& o, const Rigidbody* leaving) {
    for (const auto& c : o.components())
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb != leaving && !rb->destroyed() && rb->bulletBody()) return rb;
    return nullptr;
}

} // namespace

// Bullet reads this for a kinematic body as it steps. subStep raises the fraction to (index + 1) /
// kSubSteps, so the body crosses the step in even parts and ends exactly on `to`: with 4
// sub-steps, at 0.25, 0.5, 0.75 and 1.
void KinematicMotion::getWorldTransform(btTransform& out) const {
    out.setOrigin(from.getOrigin().lerp(to.getOrigin(), fraction));
    out.setRotation(from.getRotation().slerp(to.getRotation(), fraction));
}

// Bullet's body frame sits at the centre of mass, so the rotated offset is taken off to get back
// to the object. Unrotated, with a centre of mass at (0, 1, 0), a body at height 5 gives an object
// at height 4.
Pose BodySlot::objectPose() const {
    const Pose com = Pose::from(body->getCenterOfMassTransform());
    return {com.position - com.rotation * rb->centerOfMass(), com.rotation};
}

// Gives the placement of t in the ancestor's frame, or in the world when the ancestor is null. If
// t is the ancestor itself the loop does not run: the pose stays identity and the scale is the
// ancestor's own.
void relativePlacement(const Transform& t, const Transform* ancestor, Pose& pose, Vec3& scale) {
    pose = Pose{};
    scale = Vec3(1.0f);
    for (const Transform* x = &t; x && x != ancestor; x = x->parent()) {
        pose.position = x->localPosition() + x->localRotation() * (x->localScale() * pose.position);
        pose.rotation = x->localRotation() * pose.rotation;
        // Scales multiply axis by axis; rotations between the levels are not taken into account.
        scale = x->localScale() * scale;
    }
    // The Bullet body carries no scale, so the ancestor's is put into the offsets here: a child at
    // local x = 1 under an ancestor scaled by 2 lies at x = 2.
    if (ancestor) {
        const Vec3 s = ancestor->lossyScale();
        pose.position *= s;
        scale *= s;
    }
}

btDefaultCollisionConstructionInfo BulletCore::poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

BulletCore::BulletCore(const Vec3& gravity) {
    world.setGravity(toBt(gravity));
    // Static colliders only move when we move them, and then we update them ourselves.
    world.setForceUpdateAllAabbs(false);
    // Penetration is resolved by position alone, never by added velocity: a landing does not
    // bounce back out of the ground.
    world.getSolverInfo().m_splitImpulse = 1;
    // Bullet counts penetration as negative distance, and its default threshold leaves shallow
    // overlaps to the velocity solver. Zero sends the shallow ones through the split impulse too.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
}

// The core is built from the member gravity, which therefore has to be initialised before it.
PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o) : owner(o), core(std::make_unique<BulletCore>(gravity)) {
    bodies.reserve(64);
    colliders.reserve(1024);
    wheels.reserve(16);
    wheelPass.reserve(16);
}

// Constraints go before the bodies they refer to. Clearing each slot_ keeps components that
// outlive the world from pointing at freed slots.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (Joint* j : joints) dropConstraint(*j);
    for (auto& s : colliders) {
        // A solid collider on a body has no object of its own; it exists only as a child of that
        // body's compound.
        if (s->object) world().removeCollisionObject(s->object.get());
        s->collider->slot_ = nullptr;
    }
    for (auto& b : bodies) {
        world().removeRigidBody(b->body.get());
        b->rb->slot_ = nullptr;
    }
}

// Runs on the next add or step, not on the removal that emptied the world. The touched flag keeps
// an unused fresh world from being built again.
void PhysicsWorldImpl::resetIfEmpty() {
    // A fresh Bullet world for every scene, so that a level plays the same however it was reached.
    if (!touchedSinceEmpty || !bodies.empty() || !colliders.empty()) return;
    core = std::make_unique<BulletCore>(gravity);
    events.clear();
    touchedSinceEmpty = false;
}

// The nearest live body wins, starting with the collider's own object and going up. Mesh colliders
// never join a body, so they stay static even below one.
BodySlot* PhysicsWorldImpl::owningBody(const Collider& c, const Rigidbody* leaving) const {
    if (dynamic_cast<const MeshCollider*>(&c)) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = liveBodyOn(t->object(), leaving)) return rb->slot_;
    return nullptr;
}

void PhysicsWorldImpl::addCollider(Collider& c) {
    if (c.slot_) return;
    resetIfEmpty();
    touchedSinceEmpty = true;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    slot->serial = nextSerial++;
    c.serial_ = slot->serial;
    c.slot_ = slot.get();
    // Taken before the move below empties the pointer. The slot lives on the heap, so its address
    // holds when the vector grows.
    ColliderSlot& s = *slot;
    colliders.push_back(std::move(slot));
    attach(s, owningBody(c));
}

void PhysicsWorldImpl::removeCollider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    detach(*s);
    c.slot_ = nullptr;
    auto it = std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == s; });
    // Keeps the slot alive until the function returns, past the exit events below.
    std::unique_ptr<ColliderSlot> gone = std::move(*it);
    colliders.erase(it);
    // Exits last: the collider is out of the world, so a callback cannot find it touching.
    events.colliderLeaving(c);
}

// A solid on a body becomes a compound child; a static collider or a trigger gets a collision
// object of its own. The slot must be detached beforehand, or its old object and list entries
// would be left over.
void PhysicsWorldImpl::attach(ColliderSlot& s, BodySlot* body) {
    Collider& c = *s.collider;
    s.body = body;
    // The request is kept apart from the effective state because a mesh is never a trigger.
    // syncFromScene compares against the request; comparing with s.trigger would attach such a
    // mesh again in every step.
    s.askedTrigger = c.isTrigger;
    s.trigger = c.isTrigger && !dynamic_cast<MeshCollider*>(&c);
    if (body && !s.trigger) {
        body->solids.push_back(&s);
        rebuildCompound(*body);
        return;
    }
    const Transform& t = c.transform();
    const Pose placed{t.position(), t.rotation()};
    s.scale = body ? Vec3(1.0f) : t.lossyScale();
    if (body) relativePlacement(t, &body->rb->transform(), s.local, s.scale);
    s.shape = c.makeShape(s.scale, s.offset);
    s.shapeChanged = false;
    if (!s.shape) return; // an empty mesh: nothing to meet
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    // The index tells slotOf which slot type the pointer refers to, so the two must be set
    // together.
    o.setUserPointer(&s);
    o.setUserIndex(kOwnsCollider);
    o.setFriction(c.friction);
    o.setRestitution(c.bounciness);
    int group = kGroupStatic, mask = kMaskStatic;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) {
        // Contacts are still found and can be reported, but the solver does not push anything
        // apart.
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        group = body ? kGroupBodyTrigger : kGroupStaticTrigger;
        mask = body ? kMaskBodyTrigger : kMaskStaticTrigger;
        if (!body) flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    o.setCollisionFlags(flags);
    // Static colliders sleep, so that Bullet does not recompute their bounds every sub-step;
    // triggers that ride on a body never do.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (body) {
        o.setIgnoreCollisionCheck(body->body.get(), true);
        // Reached only once the object exists, so listMoving and placeBodyTrigger can use the
        // object of a listed trigger without a null check.
        body->triggers.push_back(&s);
        placeBodyTrigger(s, body->body->getCenterOfMassTransform());
    } else {
        // The stamp lets syncFromScene leave this collider alone until its transform changes.
        o.setWorldTransform((placed * Pose{s.offset, Quat(1, 0, 0, 0)}).bt());
        s.stamp = t.changeCount();
    }
    // Bullet computes the broadphase bounds on adding, so the object has to be placed by now.
    world().addCollisionObject(&o, group, mask);
}

void PhysicsWorldImpl::detach(ColliderSlot& s) {
    if (s.object) {
        world().removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (BodySlot* b = s.body) {
        if (auto it = std::find(b->solids.begin(), b->solids.end(), &s); it != b->solids.end()) {
            b->solids.erase(it);
            // Must come before the shape is reset below: the compound holds a plain pointer to it.
            rebuildCompound(*b);
        }
        std::erase(b->triggers, &s);
    }
    s.shape.reset();
    s.body = nullptr;
    s.childIndex = -1;
}

void PhysicsWorldImpl::placeStatic(ColliderSlot& s) {
    const Transform& t = s.collider->transform();
    const Vec3 scale = t.lossyScale();
    // The scale is baked into the shape, so a change of scale cannot be handled by moving the
    // object.
    if (scale != s.scale || s.shapeChanged) {
        // A new shape needs a new broadphase entry.
        BodySlot* none = nullptr;
        detach(s);
        attach(s, none);
        return;
    }
    const Pose placed{t.position(), t.rotation()};
    s.object->setWorldTransform((placed * Pose{s.offset, Quat(1, 0, 0, 0)}).bt());
    world().updateSingleAabb(s.object.get());
    s.stamp = t.changeCount();
}

// The centre of mass comes in as an argument because subStep places a kinematic body's triggers at
// the end of its motion, not where the body is now.
void PhysicsWorldImpl::placeBodyTrigger(ColliderSlot& s, const btTransform& centreOfMass) {
    const Pose com = Pose::from(centreOfMass);
    const Pose object{com.position - com.rotation * s.body->rb->centerOfMass(), com.rotation};
    s.object->setWorldTransform((object * s.local * Pose{s.offset, Quat(1, 0, 0, 0)}).bt());
}

void PhysicsWorldImpl::rebuildCompound(BodySlot& b) {
    // Emptied before the loop makes new shapes, since assigning s->shape frees the old one while a
    // child could still point at it.
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    const Vec3 com = b.rb->centerOfMass();
    int index = 0;
    for (ColliderSlot* s : b.solids) {
        relativePlacement(s->collider->transform(), &b.rb->transform(), s->local, s->scale);
        s->shape = s->collider->makeShape(s->scale, s->offset);
        s->shapeChanged = false;
        // Child order equals the order in solids, which is how slotOf turns a contact's child
        // index back into a collider.
        s->childIndex = index++;
        // The compound's origin is the centre of mass: with that at (0, 1, 0), a collider at the
        // object's origin becomes a child at (0, -1, 0).
        const Pose child = Pose{-com, Quat(1, 0, 0, 0)} * s->local * Pose{s->offset, Quat(1, 0, 0, 0)};
        compound.addChildShape(child.bt(), s->shape.get());
    }
    // A Bullet body has one friction and one bounciness, so the first solid collider decides for
    // the whole compound.
    if (!b.solids.empty()) {
        b.body->setFriction(b.solids.front()->collider->friction);
        b.body->setRestitution(b.solids.front()->collider->bounciness);
    }
    updateMassProperties(b);
    // Outside the world the body has no broadphase entry to update, as when removeBody detaches
    // its colliders.
    if (b.body->isInWorld()) world().updateSingleAabb(b.body.get());
}

void PhysicsWorldImpl::updateMassProperties(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    Vec3 inertia = rb.inertia_;
    if (!rb.inertiaSet_) {
        // From the solid colliders: each shares the mass by its volume, moved to the centre of mass.
        float volume = 0.0f;
        // Volume here means the bounding box in the shape's own frame, an estimate. With mass 10
        // and boxes of 1 and 3, the shares are 2.5 and 7.5; if all are flat, the mass is split
        // evenly.
        for (ColliderSlot* s : b.solids) {
            btVector3 lo, hi;
            s->shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 d = hi - lo;
            volume += d.x() * d.y() * d.z();
        }
        inertia = Vec3(0.0f);
        for (ColliderSlot* s : b.solids) {
            btVector3 lo, hi;
            s->shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 d = hi - lo;
            const float share = volume > 0.0f ? rb.mass() * d.x() * d.y() * d.z() / volume : rb.mass() / b.solids.size();
            btVector3 own;
            s->shape->calculateLocalInertia(share, own);
            const glm::mat3 r = glm::mat3_cast(s->local.rotation);
            // Turns the shape's inertia into the body's axes as R · I · Rᵀ. Only the diagonal is
            // used below, so products of inertia are dropped.
            const glm::mat3 turned = r * glm::mat3(glm::vec3(own.x(), 0, 0), glm::vec3(0, own.y(), 0), glm::vec3(0, 0, own.z())) * glm::transpose(r);
            // Parallel axis theorem: a share of 2 at arm (0, 3, 0) adds (18, 0, 18).
            const Vec3 arm = s->local.apply(s->offset) - rb.centerOfMass();
            inertia += Vec3(turned[0][0], turned[1][1], turned[2][2]) +
                       share * Vec3(arm.y * arm.y + arm.z * arm.z, arm.x * arm.x + arm.z * arm.z, arm.x * arm.x + arm.y * arm.y);
        }
        if (b.solids.empty()) inertia = Vec3(0.1f * rb.mass());
        // Bullet reads a zero component as no turning about that axis, so computed values get a
        // small floor. An inertia set by hand skips it.
        inertia = glm::max(inertia, Vec3(1e-4f));
    }
    const float mass = b.kinematic ? 0.0f : rb.mass();
    b.body->setMassProps(mass, b.kinematic ? btVector3(0, 0, 0) : toBt(inertia));
    // setMassProps changes only the local inertia; the world tensor, which subStep uses for
    // torque, is refreshed here.
    b.body->updateInertiaTensor();
}

// Also called by syncFromScene after it has taken the body out, when the kinematic or collision
// setting changes, so it must undo what the earlier mode left behind.
void PhysicsWorldImpl::addBodyToWorld(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    b.kinematic = rb.isKinematic();
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Filled in before setMotionState, which reads the transform at once; stale ends would
        // make the body jump.
        b.motion->from = b.motion->to = body.getCenterOfMassTransform();
        b.motion->fraction = 1.0f;
        body.setMotionState(b.motion.get());
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setMotionState(nullptr);
    }
    body.setCollisionFlags(flags);
    updateMassProperties(b);
    body.setActivationState(DISABLE_DEACTIVATION);
    // Remembered so that syncFromScene notices a switch. With group and mask 0 the body meets
    // nothing but is still simulated.
    b.detects = rb.detectCollisions;
    if (b.detects)
        world().addRigidBody(&body, b.kinematic ? kGroupKinematic : kGroupDynamic, b.kinematic ? kMaskKinematic : kMaskDynamic);
    else
        world().addRigidBody(&body, 0, 0);
    // Bullet's own damping stays off: drag is ours.
    body.setDamping(0, 0);
    body.setSleepingThresholds(0, 0);
}

void PhysicsWorldImpl::addBody(Rigidbody& rb) {
    if (rb.slot_) return;
    resetIfEmpty();
    touchedSinceEmpty = true;
    auto slot = std::make_unique<BodySlot>();
    BodySlot& b = *slot;
    b.rb = &rb;
    b.compound = std::make_unique<btCompoundShape>(false, 4);
    b.motion = std::make_unique<KinematicMotion>();
    const Transform& t = rb.transform();
    b.current = b.previous = Pose{t.position(), t.rotation()};
    const Pose com = b.current * Pose{rb.centerOfMass(), Quat(1, 0, 0, 0)};
    // The inertia is a placeholder until updateMassProperties replaces it.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = com.bt();
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kOwnsBody);
    b.stamp = t.changeCount();
    // owningBody returns this pointer, so it must be set before the loop over the colliders.
    rb.slot_ = &b;
    bodies.push_back(std::move(slot));
    addBodyToWorld(b);
    // The colliders below that now belong to this body come over to it.
    for (auto& s : colliders) {
        BodySlot* owner = owningBody(*s->collider);
        // Colliders with a nearer body of their own keep it, and unrelated ones are left
        // untouched.
        if (owner == s->body) continue;
        detach(*s);
        attach(*s, owner);
    }
    rebuildCompound(b);
}

void PhysicsWorldImpl::removeBody(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    // Constraints on the body go first: Bullet would go on solving them against a lost body.
    dropConstraintsOf(*b);
    world().removeRigidBody(b->body.get());
    // Its colliders go to the next body up, or stay behind as static colliders.
    std::vector<ColliderSlot*> orphans = b->solids;
    // A copy is needed because detach erases from both of the body's lists.
    orphans.insert(orphans.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderSlot* s : orphans) detach(*s);
    rb.slot_ = nullptr;
    // The slot itself is freed only at the end, since detach still rebuilds its compound.
    for (ColliderSlot* s : orphans) attach(*s, owningBody(*s->collider, &rb));
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; });
    bodies.erase(it);
}

// The object stays where it is and only the centre of mass moves within it. The old centre is
// needed to work the object's pose out of the Bullet transform.
void PhysicsWorldImpl::setCentreOfMass(BodySlot& b, const Vec3& from, const Vec3& to) {
    btRigidBody& body = *b.body;
    const Pose com = Pose::from(body.getCenterOfMassTransform());
    const Pose object{com.position - com.rotation * from, com.rotation};
    btCompoundShape& compound = *b.compound;
    for (ColliderSlot* s : b.solids) {
        const Pose child = Pose{-to, Quat(1, 0, 0, 0)} * s->local * Pose{s->offset, Quat(1, 0, 0, 0)};
        // False puts off the bounds, which are then recomputed once after the loop.
        compound.updateChildTransform(s->childIndex, child.bt(), false);
    }
    compound.recalculateLocalAabb();
    const Vec3 moved = com.rotation * (to - from);
    body.setCenterOfMassTransform((object * Pose{to, Quat(1, 0, 0, 0)}).bt());
    // The material point now at the centre of mass moves with ω × r relative to the old centre.
    body.setLinearVelocity(body.getLinearVelocity() + body.getAngularVelocity().cross(toBt(moved)));
    if (body.isInWorld()) world().updateSingleAabb(&body);
}

// A wheel gets no slot here, only a handle. syncFromScene builds wheelPass from the list in this
// order, which is also the order of simulation.
void PhysicsWorldImpl::addWheel(WheelCollider& w) {
    touchedSinceEmpty = true;
    wheels.emplace_back(&w);
}

void PhysicsWorldImpl::removeWheel(WheelCollider& w) {
    // Handles whose wheel is already gone are swept out along with it.
    std::erase_if(wheels, [&](const Handle<WheelCollider>& h) { return h.get() == &w || !h; });
}

} // namespace engine

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& g) { impl_->gravity = g; }

void PhysicsWorld::beginFixedStep() {
    PhysicsWorldImpl& w = *impl_;
    if (!w.blendShown) return;
    w.blendShown = false;
    for (auto& b : w.bodies) {
        Transform& t = b->rb->transform();
        if (b->kinematic || !b->rb->interpolate || t.changeCount() != b->stamp) continue;
        t.setPositionAndRotation(b->current.position, b->current.rotation);
        b->stamp = t.changeCount();
    }
}

void PhysicsWorld::interpolate(float fraction) {
    PhysicsWorldImpl& w = *impl_;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    for (auto& b : w.bodies) {
        Transform& t = b->rb->transform();
        // A placement written from code since the step wins until the next step takes it up.
        if (b->kinematic || !b->rb->interpolate || t.changeCount() != b->stamp) continue;
        const Vec3 p = glm::mix(b->previous.position, b->current.position, fraction);
        const Quat q = glm::slerp(b->previous.rotation, b->current.rotation, fraction);
        t.setPositionAndRotation(p, q);
        b->stamp = t.changeCount();
        w.blendShown = true;
    }
}

void PhysicsWorld::step(float dt) {
    PhysicsWorldImpl& w = *impl_;
    w.resetIfEmpty();
    subStep_ = dt / kSubSteps;
    w.syncFromScene();
    w.listMoving();
    w.events.beginStep();
    for (int i = 0; i < kSubSteps; ++i) w.subStep(subStep_, i);
    w.events.endStep();
    w.writeBackPoses();
}

void PhysicsWorld::dispatchEvents() { impl_->events.dispatch(); }

void PhysicsWorld::ignoreCollision(const Rigidbody& a, const Rigidbody& b, bool ignore) {
    if (!a.slot_ || !b.slot_ || &a == &b) return;
    btRigidBody* x = a.slot_->body.get();
    btRigidBody* y = b.slot_->body.get();
    x->setIgnoreCollisionCheck(y, ignore);
    y->setIgnoreCollisionCheck(x, ignore);
    // A pair already in the broadphase is dropped with its contacts.
    if (ignore && x->getBroadphaseHandle() && y->getBroadphaseHandle())
        impl_->world().getBroadphase()->getOverlappingPairCache()->removeOverlappingPair(x->getBroadphaseHandle(), y->getBroadphaseHandle(), impl_->world().getDispatcher());
}

namespace {

// A body below another object is carried along when code moves that object (a bike put back on
// the road takes the bodies hung on it), though its own transform was never written: its
// placement then differs from the one the physics last gave it by more than rounding.
bool ancestorMoved(const Transform& t, const Pose& last) {
    if (!t.parent()) return false;
    const Vec3 p = t.position();
    if (glm::length(p - last.position) > 1e-3f) return true;
    return std::abs(glm::dot(t.rotation(), last.rotation)) < 0.9999996f; // about 0.1 degree
}

} // namespace

void PhysicsWorldImpl::syncFromScene() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (rb.isKinematic() != b.kinematic || rb.detectCollisions != b.detects) {
            world().removeRigidBody(&body);
            addBodyToWorld(b);
        }
        Transform& t = rb.transform();
        const Pose placed{t.position(), t.rotation()};
        const btTransform target = (placed * Pose{rb.centerOfMass(), Quat(1, 0, 0, 0)}).bt();
        if (b.kinematic) {
            b.motion->from = body.getCenterOfMassTransform();
            b.motion->to = target;
        } else if (t.changeCount() != b.stamp || ancestorMoved(t, b.current)) {
            // Moved from code: the body goes there and keeps its velocity.
            body.setCenterOfMassTransform(target);
            b.previous = b.current = placed;
        }
        b.stamp = t.changeCount();
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.useGravity && !b.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
        body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
        // Colliders moved or reshaped below the body.
        bool changed = false;
        for (ColliderSlot* s : b.solids) {
            Pose local;
            Vec3 scale;
            relativePlacement(s->collider->transform(), &t, local, scale);
            if (s->shapeChanged || scale != s->scale || !(local == s->local)) changed = true;
        }
        if (changed) rebuildCompound(b);
        for (ColliderSlot* s : b.triggers) {
            Vec3 scale;
            relativePlacement(s->collider->transform(), &t, s->local, scale);
            if (s->shapeChanged || scale != s->scale) {
                BodySlot* owner = s->body;
                detach(*s);
                attach(*s, owner);
            }
        }
    }
    // Static colliders moved from code, triggers switched, colliders that changed owner.
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& s = *colliders[i];
        Collider& c = *s.collider;
        if (c.isTrigger != s.askedTrigger) {
            BodySlot* owner = s.body;
            detach(s);
            attach(s, owner);
            continue;
        }
        if (s.body) continue;
        if (!s.object) {
            if (s.shapeChanged) { detach(s); attach(s, nullptr); }
            continue;
        }
        if (c.transform().changeCount() != s.stamp || s.shapeChanged) placeStatic(s);
    }
    // Joints follow their bodies (and the bodies' centres of mass).
    for (Joint* j : joints) refreshJoint(*j);
    // Wheels find their bodies and their place on them.
    wheelPass.clear();
    for (auto& h : wheels)
        if (WheelCollider* wheel = h.get()) wheelPass.push_back(wheel);
    for (WheelCollider* wheel : wheelPass) wheel->prepareStep();
}

void PhysicsWorldImpl::listMoving() {
    std::vector<btCollisionObject*>& moving = world().moving;
    moving.clear();
    for (auto& b : bodies) {
        moving.push_back(b->body.get());
        for (ColliderSlot* s : b->triggers) moving.push_back(s->object.get());
    }
}

void PhysicsWorldImpl::subStep(float h, int index) {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            b.motion->fraction = static_cast<float>(index + 1) / PhysicsWorld::kSubSteps;
            continue;
        }
        Rigidbody& rb = *b.rb;
        // Our drag: velocity × 1 / (1 + drag × dt), in every sub-step.
        body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + std::max(0.0f, rb.drag) * h)));
        body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + std::max(0.0f, rb.angularDrag) * h)));
        body.applyCentralForce(toBt(rb.pendingForce_));
        // The step's torque turns the body here, before the wheels and the contacts see it,
        // so that the speed limit below holds for them too.
        body.setAngularVelocity(body.getAngularVelocity() +
                                body.getInvInertiaTensorWorld() * (toBt(rb.pendingTorque_) * body.getAngularFactor()) * h);
        for (ColliderSlot* s : b.triggers) placeBodyTrigger(*s, body.getCenterOfMassTransform());
    }
    for (auto& bp : bodies)
        if (bp->kinematic)
            for (ColliderSlot* s : bp->triggers) placeBodyTrigger(*s, bp->motion->to);
    for (WheelCollider* wheel : wheelPass) wheel->simulate(owner, h);
    // Wheels on one body push each other's contacts: two more passes settle what holds.
    for (int pass = 0; pass < 2; ++pass)
        for (WheelCollider* wheel : wheelPass) wheel->refineGrip();
    limitSpin();
    for (auto& bp : bodies) {
        bp->linearBefore = bp->body->getLinearVelocity();
        bp->angularBefore = bp->body->getAngularVelocity();
    }
    world().stepSimulation(h, 0, h);
    limitSpin();

    // Pairs touching in this sub-step.
    btDispatcher& dispatcher = *world().getDispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold& pm = *dispatcher.getManifoldByIndexInternal(m);
        const int n = pm.getNumContacts();
        int deepest = -1;
        for (int k = 0; k < n; ++k)
            if (deepest < 0 || pm.getContactPoint(k).getDistance() < pm.getContactPoint(deepest).getDistance())
                deepest = k;
        if (deepest < 0) continue;
        const btManifoldPoint& cp = pm.getContactPoint(deepest);
        if (cp.getDistance() > ContactEvents::keepDistance) continue;
        ColliderSlot* a = slotOf(pm.getBody0(), cp.m_index0);
        ColliderSlot* b = slotOf(pm.getBody1(), cp.m_index1);
        if (!a || !b || a == b) continue;
        if (a->body && a->body == b->body) continue;
        const bool trigger = a->trigger || b->trigger;
        Vec3 relative(0.0f);
        if (!trigger) {
            auto velocityAt = [](const btCollisionObject* o, const btVector3& p) {
                if (o->getUserIndex() != kOwnsBody) return btVector3(0, 0, 0);
                const auto* slot = static_cast<const BodySlot*>(o->getUserPointer());
                const btVector3 arm = p - slot->body->getCenterOfMassPosition();
                return slot->linearBefore + slot->angularBefore.cross(arm);
            };
            relative = toVec(velocityAt(pm.getBody0(), cp.getPositionWorldOnA()) - velocityAt(pm.getBody1(), cp.getPositionWorldOnB()));
        }
        events.touch(*a->collider, *b->collider, trigger, cp.getDistance(), toVec(cp.getPositionWorldOnB()), toVec(cp.m_normalWorldOnB), relative);
    }
}

void PhysicsWorldImpl::limitSpin() {
    for (auto& bp : bodies) {
        if (bp->kinematic) continue;
        btRigidBody& body = *bp->body;
        const btScalar limit = std::max(0.0f, bp->rb->maxAngularVelocity);
        const btScalar spin = body.getAngularVelocity().length();
        if (spin > limit) body.setAngularVelocity(body.getAngularVelocity() * (limit / spin));
    }
}

ColliderSlot* PhysicsWorldImpl::slotOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kOwnsCollider) return static_cast<ColliderSlot*>(o->getUserPointer());
    if (o->getUserIndex() != kOwnsBody) return nullptr;
    const auto* b = static_cast<const BodySlot*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) childIndex = 0;
    return b->solids[childIndex];
}

void PhysicsWorldImpl::writeBackPoses() {
    int deepest = 0;
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        b.previous = b.current;
        b.current = b.kinematic ? Pose::from(b.motion->to) * Pose{-b.rb->centerOfMass(), Quat(1, 0, 0, 0)} : b.objectPose();
        b.rb->pendingForce_ = Vec3(0.0f);
        b.rb->pendingTorque_ = Vec3(0.0f);
        b.depth = 0;
        for (const Transform* p = b.rb->transform().parent(); p; p = p->parent()) ++b.depth;
        deepest = std::max(deepest, b.depth);
    }
    // Outer objects first: a body hung below another body (a limb of a rag doll) is placed
    // after the one it hangs from has moved.
    for (int depth = 0; depth <= deepest; ++depth)
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            if (b.depth != depth) continue;
            Transform& t = b.rb->transform();
            if (!b.kinematic) t.setPositionAndRotation(b.current.position, b.current.rotation);
            b.stamp = t.changeCount();
        }
}

} // namespace engine

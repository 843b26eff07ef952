/*
 * Passes a body's settings, velocities and forces on to the BodySlot it has while it is in the
 * physics world. Settings are stored here first and forwarded if the slot exists, so they may be
 * set at any time. Velocities and forces have no such store: without a slot, or on a kinematic
 * body, they are dropped. Impulses and velocity changes reach Bullet at once, while forces and
 * accelerations gather in pendingForce_ and pendingTorque_ for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

ENGINE_REGISTER(Rigidbody, "Rigidbody") {
    // Properties go through their setters, so limits apply and a live body is updated; fields are
    // written directly.
    t.property("mass", &Rigidbody::setMass)
        .field(ENGINE_MEMBER(drag))
        .field(ENGINE_MEMBER(angularDrag))
        .field(ENGINE_MEMBER(maxAngularVelocity))
        .field(ENGINE_MEMBER(useGravity))
        .property("isKinematic", &Rigidbody::setKinematic)
        .field(ENGINE_MEMBER(interpolate))
        .field(ENGINE_MEMBER(freezeRotation))
        .field(ENGINE_MEMBER(detectCollisions))
        .property("centerOfMass", &Rigidbody::setCenterOfMass)
        .property("inertiaTensor", &Rigidbody::setInertiaTensor);
}

Rigidbody::~Rigidbody() {
    // A body destroyed while still joined must leave the world, whose slot points back to it.
    if (slot_) engine().physics().impl_->removeBody(*this);
}

void Rigidbody::onActivated() { engine().physics().impl_->addBody(*this); }
void Rigidbody::onDeactivated() { engine().physics().impl_->removeBody(*this); }

btRigidBody* Rigidbody::bulletBody() const { return slot_ ? slot_->body.get() : nullptr; }

void Rigidbody::setMass(float kg) {
    // Bullet reads a mass of zero as a static body, hence the floor.
    mass_ = std::max(1e-4f, kg);
    if (slot_) engine().physics().impl_->updateMassProperties(*slot_);
}

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (!slot_) return;
    // Bullet takes the collision group and mask when a body is added, so a live one is removed and
    // added again once kinematic_ has changed.
    PhysicsWorldImpl& w = *engine().physics().impl_;
    w.world().removeRigidBody(slot_->body.get());
    w.addBodyToWorld(*slot_);
}

Vec3 Rigidbody::velocity() const { return slot_ ? toVec(slot_->body->getLinearVelocity()) : Vec3(0.0f); }
Vec3 Rigidbody::angularVelocity() const { return slot_ ? toVec(slot_->body->getAngularVelocity()) : Vec3(0.0f); }

void Rigidbody::setVelocity(const Vec3& v) {
    if (slot_ && !kinematic_) slot_->body->setLinearVelocity(toBt(v));
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (slot_ && !kinematic_) slot_->body->setAngularVelocity(toBt(w));
}

Vec3 Rigidbody::pointVelocity(const Vec3& p) const {
    if (!slot_) return Vec3(0.0f);
    const btRigidBody& b = *slot_->body;
    // The arm runs from the centre of mass: turning at 2 rad/s about y, a point 3 m along +x gains
    // (0, 0, -6) m/s.
    return toVec(b.getVelocityInLocalPoint(toBt(p) - b.getCenterOfMassPosition()));
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    if (local == centerOfMass_) return;
    const Vec3 from = centerOfMass_;
    centerOfMass_ = local;
    if (slot_) engine().physics().impl_->setCentreOfMass(*slot_, from, local);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (slot_) return toVec(slot_->body->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * centerOfMass_;
}

Vec3 Rigidbody::inertiaTensor() const {
    if (!slot_) return inertia_;
    const btVector3 inv = slot_->body->getInvInertiaDiagLocal();
    // Bullet stores reciprocals: 0.5 comes back as 2 kg·m², and 0, an axis that cannot turn, as 0.
    auto invert = [](float x) { return x > 0.0f ? 1.0f / x : 0.0f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

void Rigidbody::setInertiaTensor(const Vec3& moments) {
    inertia_ = glm::max(moments, Vec3(1e-6f));
    inertiaSet_ = true;
    if (slot_) engine().physics().impl_->updateMassProperties(*slot_);
}

Vec3 Rigidbody::position() const { return slot_ ? slot_->objectPose().position : transform().position(); }
Quat Rigidbody::rotation() const { return slot_ ? slot_->objectPose().rotation : transform().rotation(); }

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (!slot_ || kinematic_) return;
    btRigidBody& b = *slot_->body;
    switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    // Uses the mass at the time of the call: 3 m/s² on 200 kg adds 600 N.
    case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
    case ForceMode::Impulse: b.applyCentralImpulse(toBt(force)); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(toBt(force * mass_)); break;
    }
}

void Rigidbody::addRelativeForce(const Vec3& localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!slot_ || kinematic_) return;
    btRigidBody& b = *slot_->body;
    // Torque as an acceleration: the inertia about the body's own axes, turned to the world.
    auto scaledByInertia = [&](const Vec3& t) {
        const btMatrix3x3& basis = b.getWorldTransform().getBasis();
        // Vector times matrix applies the transpose, which undoes the rotation. The moments then
        // multiply per axis: (3, 0, 1) with moments (1, 2, 4) gives (3, 0, 4).
        const btVector3 local = toBt(t) * basis; // into the body's own axes
        return toVec(basis * (local * toBt(inertiaTensor())));
    };
    switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingTorque_ += scaledByInertia(torque); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(toBt(torque)); break;
    case ForceMode::VelocityChange: b.applyTorqueImpulse(toBt(scaledByInertia(torque))); break;
    }
}

void Rigidbody::addRelativeTorque(const Vec3& localTorque, ForceMode mode) { addTorque(rotation() * localTorque, mode); }

} // namespace engine

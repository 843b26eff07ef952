/*
 * Ties a collider's time in the physics world to its activation: it is added when activated and
 * removed when deactivated or destroyed. slot_ is null while it takes no part, and the other
 * methods test it first.
 */
#include "engine/physics/Collider.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

ENGINE_REGISTER(Collider, "Collider") {
    t.field(ENGINE_MEMBER(isTrigger)).field(ENGINE_MEMBER(friction)).field(ENGINE_MEMBER(bounciness));
}

Collider::~Collider() {
    // A collider freed without leaving the scene first (a scene torn down mid-build).
    if (slot_) engine().physics().impl_->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return (slot_ && slot_->body) ? slot_->body->rb : nullptr; }

// Without a slot there is nothing to mark, so setters may run before activation.
void Collider::markShapeChanged() {
    if (slot_) slot_->shapeChanged = true;
}

void Collider::onActivated() { engine().physics().impl_->addCollider(*this); }
void Collider::onDeactivated() { engine().physics().impl_->removeCollider(*this); }

} // namespace engine

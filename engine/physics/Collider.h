#pragma once
// Base of every collision volume. A collider belongs to the nearest rigid body on its object or
// above it; without one it is static. A trigger volume takes part in no contact and reports
// enter, stay and exit instead. Disabling or deactivating a collider takes it out of the
// simulation at once (and sends the exits of the triggers it was in).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderSlot;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false; // may be switched at run time; noticed at the next physics step
    float friction = 0.6f;  // surface friction against other colliders (not used by wheels)
    float bounciness = 0.0f;

    // The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Order number of the collider in the world, for sorting events deterministically.
    unsigned serial() const { return serial_; }

    // The collision shape in the collider object's own frame, scaled by `scale` (the object's
    // world scale); `offset` receives the shape's centre in that frame.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, Vec3& offset) const = 0;
    // Shape settings changed from code: rebuilt at the next physics step.
    void markShapeChanged();

protected:
    void onActivated() override;
    void onDeactivated() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    ColliderSlot* slot_ = nullptr; // the world's record while the collider takes part
    unsigned serial_ = 0;
};

} // namespace engine

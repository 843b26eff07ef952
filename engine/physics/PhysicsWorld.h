#pragma once
// The physics world on Bullet, stepped once per fixed step and sub-stepped inside it (four
// sub-steps of 5 ms for a 20 ms step) so that suspensions stay stable and fast bodies do not
// pass through thin walls. Wheels update in every sub-step; a force added in a fixed update
// acts over the whole step. Gravity is (0, -9.81, 0).
//
// Trigger enter/stay/exit and collision enter are found after each step from the pairs that
// touched during it and sent by dispatchEvents() to the behaviours of each collider's object
// and of its rigid body's object. Same inputs give bit-identical results.
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;
struct PhysicsWorldImpl;

class PhysicsWorld {
public:
    static constexpr int kSubSteps = 4;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(const Vec3& g);

    // The frame's fixed steps: bodies show their physics pose to the fixed updates, then the
    // step, then the callbacks; after the frame's steps, interpolated bodies show the blend
    // `fraction` (0..1) of the way from the previous step's pose to the last one.
    void beginFixedStep();
    void step(float dt);
    void dispatchEvents();
    void interpolate(float fraction);

    // Casts against every collider except trigger volumes, the colliders of `ignore` and those
    // of the bodies `ignore` passes through (ignoreCollision).
    // `direction` need not be unit length. sphereCast skips surfaces whose normal is more than
    // `maxSlopeDegrees` from -direction (walls, for a wheel cast downwards).
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 const Rigidbody* ignore = nullptr) const;
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                    const Rigidbody* ignore = nullptr, float maxSlopeDegrees = 90.0f) const;

    // Two bodies pass through each other (or meet again) for as long as both take part.
    void ignoreCollision(const Rigidbody& a, const Rigidbody& b, bool ignore = true);

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    friend class Joint;
    friend struct PhysicsWorldImpl;
    std::unique_ptr<PhysicsWorldImpl> impl_;
    float subStep_ = 0.005f;
};

} // namespace engine

#pragma once
// The nearest thing a ray or sphere cast met.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0.0f};               // world point of the hit (for a sphere cast: where the sphere touched)
    Vec3 normal{0.0f};              // surface normal at the hit, unit
    float distance = 0.0f;          // metres travelled from the origin along the direction
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // null for static colliders
};

} // namespace engine

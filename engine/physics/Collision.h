#pragma once
// What a collision callback receives: the other side of the contact and the first contact point.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;   // the other collider
    Object* object = nullptr;       // its object
    Rigidbody* rigidbody = nullptr; // its rigid body, null for static colliders
    Vec3 point{0.0f};               // world contact point
    Vec3 normal{0.0f};              // unit, pointing from the other collider toward this one
    Vec3 relativeVelocity{0.0f};    // velocity of this side minus the other's at the contact, m/s
};

} // namespace engine

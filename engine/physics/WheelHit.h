#pragma once
// A wheel's ground contact in the last sub-step.
#include "engine/core/Math.h"

namespace engine {

class Collider;

struct WheelHit {
    Vec3 point{0.0f};           // world contact point
    Vec3 normal{0.0f};          // ground normal
    Vec3 forwardDir{0.0f};      // rolling direction in the ground plane
    Vec3 sidewaysDir{0.0f};     // to the wheel's right in the ground plane
    float force = 0.0f;         // suspension load, N
    float forwardSlip = 0.0f;   // tyre surface speed minus ground speed along forwardDir, m/s
    float sidewaysSlip = 0.0f;  // sideways sliding speed, m/s
    Collider* collider = nullptr;
};

} // namespace engine

#pragma once
// A suspension spring: stiffness (N/m), damper (N·s/m) and the position it pushes toward,
// as a fraction of the travel from fully compressed (0) to fully extended (1).
namespace engine {

struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

} // namespace engine

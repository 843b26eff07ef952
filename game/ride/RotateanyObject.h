#pragma once
// Turns its object about its own x axis at `speed` degrees a second; the axis named in
// `rotationaxis` is not consulted.
#include <string>
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class RotateanyObject : public engine::Behaviour {
public:
    float speed = 0.0f;
    std::string rotationaxis;
    void update() override;
};

} // namespace game

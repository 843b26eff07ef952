#pragma once
// Spins its object about its own three axes at once, degrees a second about each, applied as
// one Euler turn per frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class KunaiRotation : public engine::Behaviour {
public:
    float xSpeed = 0.0f, ySpeed = 0.0f, zSpeed = 0.0f;
    void update() override;
};

} // namespace game

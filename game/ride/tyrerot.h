#pragma once
// A wheel that turns forward about its own x axis, 100 degrees a second.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class tyrerot : public engine::Behaviour {
public:
    void update() override;
};

} // namespace game

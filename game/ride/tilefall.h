#pragma once
// A tile that drops when something strikes it: it waits kinematic until a collision begins,
// then falls under gravity for good. The parking area's volume does not set it off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class tilefall : public engine::Behaviour {
public:
    void onCollisionEnter(const engine::Collision& c) override;
};

} // namespace game

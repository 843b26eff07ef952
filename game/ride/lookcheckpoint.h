#pragma once
// A pointer that keeps turning to face the checkpoint parent (the object tagged
// "checkpoint"), world up kept up.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class lookcheckpoint : public engine::Behaviour {
public:
    void update() override;
};

} // namespace game

#pragma once
// A sign or sail that turns backward about its own z axis, 35 degrees a second.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class rotatethis : public engine::Behaviour {
public:
    void update() override;
};

} // namespace game

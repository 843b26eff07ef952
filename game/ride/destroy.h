#pragma once
// A prop that removes itself three seconds of game time after it starts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class destroy : public engine::Behaviour {
public:
    void start() override;
};

} // namespace game

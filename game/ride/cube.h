#pragma once
// A marker type some props carry; it does nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class cube : public engine::Behaviour {
public:
};

} // namespace game

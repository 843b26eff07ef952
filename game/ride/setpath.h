#pragma once
// A marker type some path props carry; it does nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class setpath : public engine::Behaviour {
public:
};

} // namespace game

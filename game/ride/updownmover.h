#pragma once
// Carries the editor's values of a prop meant to bob up and down; it moves nothing.
#include <string>
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class updownmover : public engine::Behaviour {
public:
    std::vector<float> points;
    float delayspeed = 0.0f;
    std::string axis;
};

} // namespace game

#pragma once
// The trail both drawers draw: the two screen points of a swipe turned into world points at
// `depth` in front of the scene's main camera, as a two-point line in that order.
#include "engine/core/Math.h"

namespace engine {
class Scene;
class LineRenderer;
}

namespace game {

void drawSwipeTrail(engine::Scene& scene, engine::LineRenderer* line, engine::Vec2 from, engine::Vec2 to, float depth);

} // namespace game

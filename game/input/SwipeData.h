#pragma once
// What the first swipe detector reports for each swipe. The names of the two positions are
// the reverse of what they hold, and the trail drawers depend on that order:
// StartPosition is where the touch has got to (the newer point), EndPosition where this
// swipe began (the older one).
#include "engine/core/Math.h"

namespace game {

enum class SwipeDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

const char* directionName(SwipeDirection d);

struct SwipeData {
    engine::Vec2 StartPosition{0.0f};
    engine::Vec2 EndPosition{0.0f};
    SwipeDirection Direction = SwipeDirection::Up;
};

} // namespace game

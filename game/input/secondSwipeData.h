#pragma once
// What the second (polling) swipe detector reports: the same record as SwipeData, with its
// own direction type of the same names and values.
#include "engine/core/Math.h"

namespace game {

enum class secondSwipeDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

struct secondSwipeData {
    engine::Vec2 StartPosition{0.0f}; // the newer point, as in SwipeData
    engine::Vec2 EndPosition{0.0f};
    secondSwipeDirection Direction = secondSwipeDirection::Up;
};

} // namespace game

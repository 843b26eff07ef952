#pragma once
// The rule both swipe detectors share. `down` is where the touch is now, `up` where the
// current swipe segment began. A swipe needs strictly more than `minDistance` pixels along
// one axis; the longer axis gives the direction, and equal distances count as horizontal.
// Until a swipe is found, `up` stays put, so small movements add up.
#include <cmath>
#include <optional>

#include "engine/core/Math.h"
#include "game/input/SwipeData.h"

namespace game {

inline std::optional<SwipeDirection> recogniseSwipe(engine::Vec2 down, engine::Vec2 up, float minDistance) {
    const float v = std::abs(down.y - up.y);
    const float h = std::abs(down.x - up.x);
    if (!(v > minDistance) && !(h > minDistance)) return std::nullopt;
    if (v > h) return down.y - up.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
    return down.x - up.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
}

} // namespace game

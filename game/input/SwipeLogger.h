#pragma once
// Writes the direction of every swipe of the first detector to the debug log:
// "Swipe in Direction: Right".
#include "engine/core/Component.h"
#include "game/input/SwipeData.h"

namespace game {

class SwipeLogger : public engine::Behaviour {
public:
    void awake() override;
    void SwipeDetector_OnSwipe(const SwipeData& data);
};

} // namespace game

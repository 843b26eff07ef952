#pragma once
// The second swipe detector: the same rule as SwipeDetector, fed by polling every touch each
// frame (it has the three drag methods as well). Unlike the first, it ignores movements too
// while steering left. Subscriber: SwipeDrawer1.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/WeakEvent.h"
#include "game/input/secondSwipeData.h"

namespace game {

class SwipeDetector1 : public engine::Behaviour {
public:
    engine::Vec2 secondfingerDownPosition{0.0f};
    engine::Vec2 secondfingerUpPosition{0.0f};
    bool detectSwipeOnlyAfterRelease = false;
    float minDistanceForSwipe = 20.0f;

    static engine::WeakEvent<secondSwipeData> OnSwipe;

    void dragstart();
    void dragmove();
    void Drageend();

    void update() override;

private:
    void DetectSwipe();
};

} // namespace game

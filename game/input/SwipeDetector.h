#pragma once
// Turns touch strokes into swipes, driven by an interface element's drag events bound by name
// (dragstart, dragmove, Drageend). The methods read the engine's touches, not the pointer
// event that calls them: a mouse makes no touches, so mouse strokes give no swipes.
// Subscribers: SwipeDrawer and SwipeLogger.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/WeakEvent.h"
#include "game/input/SwipeData.h"

namespace game {

class SwipeDetector : public engine::Behaviour {
public:
    engine::Vec2 fingerDownPosition{0.0f}; // the current end of the stroke
    engine::Vec2 fingerUpPosition{0.0f};   // the start of the current swipe segment
    bool detectSwipeOnlyAfterRelease = false;
    float minDistanceForSwipe = 20.0f;

    // Lives for the whole process; a handler whose object is destroyed is never called.
    static engine::WeakEvent<SwipeData> OnSwipe;

    void dragstart();
    void dragmove();
    void Drageend();

    void update() override;

private:
    void DetectSwipe();
    std::string line_;
};

} // namespace game

#pragma once
// Draws the first detector's last swipe as a straight line in the world, zOffset in front of
// the main camera, while steering right and only for swipes that began in the right half of
// the screen; the line goes 0.6 s of game time later.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/LineRenderer.h"
#include "game/input/SwipeData.h"

namespace game {

class SwipeDrawer : public engine::Behaviour {
public:
    engine::Handle<engine::LineRenderer> lineRenderer;
    float zOffset = 10.0f; // world units in front of the camera

    static constexpr float shownFor = 0.6f; // seconds of game time

    void awake() override;
    void SwipeDetector_OnSwipe(const SwipeData& data);
    void remove();

private:
    std::string line_;
};

} // namespace game

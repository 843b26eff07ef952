#pragma once
// Draws the second detector's last swipe, zOffset in front of the main camera, while the
// interface element last recorded under the held pointer is the panel "Panel2". The line
// stays until the next drawn swipe replaces it.
#include "engine/core/Component.h"
#include "engine/render/LineRenderer.h"
#include "game/input/secondSwipeData.h"

namespace game {

class SwipeDrawer1 : public engine::Behaviour {
public:
    engine::Handle<engine::LineRenderer> lineRenderer;
    float zOffset = 10.0f;

    static constexpr const char* panel = "Panel2";

    void awake() override;
    void SwipeDetector_OnSwipe(const secondSwipeData& data);
};

} // namespace game

/*
 * Listens to SwipeDetector and, when a swipe passes the steering and screen-half tests, draws it
 * on the object's own LineRenderer, then has the scheduler call remove to clear it.
 */
#include "game/input/SwipeDrawer.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "game/input/SwipeDetector.h"
#include "game/input/SwipeTrail.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(SwipeDrawer, "SwipeDrawer") {
    t.field(ENGINE_MEMBER(zOffset));
    // The scheduler is given this method by name, so the name here and in the invoke call must
    // agree.
    t.op(ENGINE_MEMBER(remove));
}

void SwipeDrawer::awake() {
    lineRenderer = object().getComponent<engine::LineRenderer>();
    SwipeDetector::OnSwipe.add(*this, [this](const SwipeData& d) { SwipeDetector_OnSwipe(d); });
}

void SwipeDrawer::SwipeDetector_OnSwipe(const SwipeData& data) {
    if (!Constants::steerright) return;
    engine().log().write("endpos" + engine::fmt::general(data.EndPosition.x));
    const int halfWidth = engine().screenWidth() / 2;
    engine().log().write("width" + std::to_string(halfWidth));
    // On a screen 1920 wide, a swipe that began at exactly 960 is not drawn.
    if (!(data.EndPosition.x > static_cast<float>(halfWidth))) return;
    drawSwipeTrail(scene(), lineRenderer.get(), data.StartPosition, data.EndPosition, zOffset);
    // Each drawn swipe schedules its own removal: an earlier one also takes a later line.
    engine().scheduler().invoke(*this, "remove", shownFor);
}

void SwipeDrawer::remove() {
    if (engine::LineRenderer* line = lineRenderer.get()) line->setPositionCount(0);
}

} // namespace game

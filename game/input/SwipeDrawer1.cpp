/*
 * Listens to SwipeDetector1 and draws its swipes on the object's own LineRenderer.
 */
#include "game/input/SwipeDrawer1.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "game/input/SwipeDetector1.h"
#include "game/input/SwipeTrail.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(SwipeDrawer1, "SwipeDrawer1") { t.field(ENGINE_MEMBER(zOffset)); }

void SwipeDrawer1::awake() {
    lineRenderer = object().getComponent<engine::LineRenderer>();
    SwipeDetector1::OnSwipe.add(*this, [this](const secondSwipeData& d) { SwipeDetector_OnSwipe(d); });
}

void SwipeDrawer1::SwipeDetector_OnSwipe(const secondSwipeData& data) {
    // The name is checked when the swipe arrives, not when it began. A swipe turned away here
    // leaves the earlier line as it was.
    if (Constants::rayhitname != panel) return;
    engine().log().write("right" + engine::fmt::boolean(Constants::steerleft));
    drawSwipeTrail(scene(), lineRenderer.get(), data.StartPosition, data.EndPosition, zOffset);
}

} // namespace game

#pragma once
// One pointer as the event system sees it: where it is, where it went down, and which
// elements took its press and its drag.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

struct PointerEventData {
    static constexpr int mouseId = -1; // touches use their finger ids
    int pointerId = mouseId;
    Vec2 position{0.0f};      // pixels, origin bottom left
    Vec2 delta{0.0f};
    Vec2 pressPosition{0.0f};
    bool held = false;
    bool dragging = false;
    Handle<Object> pointerPress; // the element that took the down (and gets the up)
    Handle<Object> pointerDrag;  // the element that gets the drags
    Handle<Object> pressedHit;   // what lay under the pointer at the down, for the click
};

} // namespace engine

#pragma once
// Placement of a canvas element: anchors and pivot relative to the parent element's rectangle,
// sizes in canvas units (the reference resolution's pixels), scaled to the screen by the
// root canvas. An element without one fills its parent.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

// Screen pixels, origin bottom left.
struct UiRect {
    Vec2 min{0.0f}, max{0.0f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Edges included, so a press on a shared border reaches both neighbours' ray cast.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle inside a parent rectangle, with canvas units `scale` pixels wide.
    UiRect placeIn(const UiRect& parent, float scale) const;
};

// The screen rectangle of any object of a canvas (its own RectTransform, or its parent's).
UiRect screenRectOf(const Object& object);
// Pixels per canvas unit for an object: the scale of its root canvas, 1 outside any canvas.
float canvasScaleOf(const Object& object);

} // namespace engine

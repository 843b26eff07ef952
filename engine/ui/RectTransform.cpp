/*
 * Works out screen rectangles by recursion: the walk climbs the parents to the root canvas or the
 * top of the hierarchy, starts there from the whole screen, and places each element inside its
 * parent's rectangle on the way back. The canvas scale is looked up once per query and handed
 * along. No rectangle is kept, so each query walks the chain again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER(RectTransform, "RectTransform") {
    t.field(ENGINE_MEMBER(anchorMin))
        .field(ENGINE_MEMBER(anchorMax))
        .field(ENGINE_MEMBER(pivot))
        .field(ENGINE_MEMBER(anchoredPosition))
        .field(ENGINE_MEMBER(sizeDelta));
}

UiRect RectTransform::placeIn(const UiRect& parent, float scale) const {
    const Vec2 ps = parent.size();
    const Vec2 a0 = parent.min + anchorMin * ps;
    const Vec2 a1 = parent.min + anchorMax * ps;
    // sizeDelta adds to the span between the anchors: anchors 0 and 1 in a parent 200 pixels wide,
    // with sizeDelta -20 at scale 2, give 160.
    const Vec2 size = (a1 - a0) + sizeDelta * scale;
    const Vec2 pivotAt = a0 + (a1 - a0) * pivot + anchoredPosition * scale;
    UiRect r;
    r.min = pivotAt - size * pivot;
    r.max = r.min + size;
    return r;
}

namespace {

UiRect screenRectAt(const Object& o, float scale) {
    const Engine& e = o.scene().engine();
    // The root canvas is the whole screen, whatever RectTransform it carries itself.
    if (const Canvas* c = o.getComponent<Canvas>(); c && c->isRootCanvas())
        return {Vec2(0.0f), Vec2(float(e.screenWidth()), float(e.screenHeight()))};
    const Transform* parent = o.transform().parent();
    const UiRect outer = parent ? screenRectAt(parent->object(), scale)
                                : UiRect{Vec2(0.0f), Vec2(float(e.screenWidth()), float(e.screenHeight()))};
    if (const RectTransform* rt = o.getComponent<RectTransform>()) return rt->placeIn(outer, scale);
    return outer;
}

} // namespace

float canvasScaleOf(const Object& object) {
    const Canvas* c = rootCanvasOf(object);
    return c ? c->scale() : 1.0f;
}

UiRect screenRectOf(const Object& object) { return screenRectAt(object, canvasScaleOf(object)); }

} // namespace engine

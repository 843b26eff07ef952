/*
 * Computes how many pixels a canvas unit covers, and climbs the parents to tell a root canvas from
 * a nested one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiEnums.h"

namespace engine {

ENGINE_REGISTER(Canvas, "Canvas") {
    t.field(ENGINE_MEMBER(uiScaleMode))
        .field(ENGINE_MEMBER(referenceResolution))
        .field(ENGINE_MEMBER(matchWidthOrHeight))
        .field(ENGINE_MEMBER(expand))
        .field(ENGINE_MEMBER(scaleFactor))
        .field(ENGINE_MEMBER(sortOrder))
        .field(ENGINE_MEMBER(navigation))
        .field(ENGINE_MEMBER(renderCamera));
}

float Canvas::scale() const { return scaleFor(engine().screenWidth(), engine().screenHeight()); }

float Canvas::scaleFor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // A reference side of zero or less has no usable ratio or logarithm, so the scale falls back
    // to 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float w = std::log2(std::max(1, screenWidth) / referenceResolution.x);
    const float h = std::log2(std::max(1, screenHeight) / referenceResolution.y);
    // On 1280x960 against 1280x720 the logs are 0 and about 0.415; the smaller gives scale 1, and
    // the spare height stays free.
    if (expand) return std::exp2(std::min(w, h));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // On 2560x360 against 1280x720 the logs are 1 and -1; at m = 0.5 they cancel to 0, which is
    // scale 1.
    return std::exp2(w + (h - w) * m);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->object().getComponent<Canvas>()) return false;
    return true;
}

Canvas* rootCanvasOf(const Object& object) {
    Canvas* found = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->object().getComponent<Canvas>()) found = c;
    return found;
}

} // namespace engine

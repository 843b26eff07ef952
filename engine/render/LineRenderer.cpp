/*
 * Registers the line's fields and bounds-checks access to its points, so a bad index neither reads
 * nor writes outside the vector.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(LineRenderer, "LineRenderer") {
    t.field(ENGINE_MEMBER(points))
        .field(ENGINE_MEMBER(width))
        .field(ENGINE_MEMBER(color))
        .field(ENGINE_MEMBER(useWorldSpace))
        .field(ENGINE_MEMBER(drawOnTop));
}

// A negative count empties the line; growing from 2 to 4 keeps both points and adds two at the
// origin.
void LineRenderer::setPositionCount(int n) { points.resize(static_cast<size_t>(std::max(0, n)), Vec3(0.0f)); }

void LineRenderer::setPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) points[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? points[static_cast<size_t>(index)] : Vec3(0.0f);
}

Vec3 LineRenderer::worldPoint(int index) const {
    const Vec3 p = getPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

} // namespace engine

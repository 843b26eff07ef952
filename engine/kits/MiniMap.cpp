/*
 * Works out where things lie on the map: placement() gives an icon's ground position and heading,
 * and toPicture() turns a ground point into picture pixels using the square from bounds().
 */
#include "engine/kits/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(MiniMapIcon, "MiniMapIcon") {
    t.field(ENGINE_MEMBER(shape))
        .field(ENGINE_MEMBER(color))
        .field(ENGINE_MEMBER(size))
        .field(ENGINE_MEMBER(follow));
}

ENGINE_REGISTER(MiniMap, "MiniMap") {
    t.base<Graphic>();
    t.field(ENGINE_MEMBER(road))
        .field(ENGINE_MEMBER(roadWidth))
        .field(ENGINE_MEMBER(margin))
        .field(ENGINE_MEMBER(roadColor))
        .field(ENGINE_MEMBER(refreshRate));
}

void FieldCodec<MiniMapIcon::Shape>::read(const Json& j, MiniMapIcon::Shape& v, BuildContext& ctx, const std::string& p) {
    const std::string name = j.is_string() ? j.get<std::string>() : std::string();
    if (name == "dot") v = MiniMapIcon::Shape::Dot;
    else if (name == "ring") v = MiniMapIcon::Shape::Ring;
    else if (name == "arrow") v = MiniMapIcon::Shape::Arrow;
    else if (name == "diamond") v = MiniMapIcon::Shape::Diamond;
    else ctx.fail(p, "expected \"dot\", \"ring\", \"arrow\" or \"diamond\"");
}

// On false, both outputs are left unwritten.
bool MiniMapIcon::placement(Vec2& groundXZ, float& headingDegrees) const {
    const Object* shown = &object();
    if (!follow.empty()) {
        shown = object().scene().findWithTag(follow);
        if (!shown) return false;
    }
    const Vec3 p = shown->transform().position();
    const Vec3 f = shown->transform().forward();
    groundXZ = Vec2(p.x, p.z);
    // Taking x before z makes +z 0 degrees and +x 90, so headings turn clockwise on the map.
    headingDegrees = std::atan2(f.x, f.z) * kRadToDeg;
    return true;
}

void MiniMap::bounds(Vec2& lo, Vec2& hi) const {
    if (road.empty()) {
        lo = Vec2(-margin);
        hi = Vec2(margin);
        return;
    }
    lo = hi = road.front();
    for (const Vec2& p : road) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec2 centre = (lo + hi) * 0.5f;
    // The longer side sets the square. A road from (0, -26) to (0, 44) with margin 15 has centre
    // (0, 9) and half 50, giving corners (-50, -41) and (50, 59).
    const float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + margin;
    lo = centre - Vec2(half);
    hi = centre + Vec2(half);
}

Vec2 MiniMap::toPicture(Vec2 groundXZ, Vec2 size) const {
    Vec2 lo, hi;
    // The bounds are recomputed from the road on each call, so changes to road or margin take
    // effect at once.
    bounds(lo, hi);
    return (groundXZ - lo) / (hi - lo) * size;
}

} // namespace engine

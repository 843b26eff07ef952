/*
 * Builds the outline of a partial fill by collecting angles as offsets from the start, in the
 * direction of the sweep, then casting a ray from the centre to the rectangle's edge at each one.
 */
#include "engine/render/RadialFill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

float wrap360(float deg) {
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
    deg = std::fmod(deg, 360.0f);
    return deg < 0.0f ? deg + 360.0f : deg;
}

float startAngle(FillOrigin o) {
    switch (o) {
    case FillOrigin::Right: return 0.0f;
    case FillOrigin::Top: return 90.0f;
    case FillOrigin::Left: return 180.0f;
    default: return 270.0f;
    }
}

} // namespace

int radialFillFan(const UiRect& rect, float fillAmount, FillOrigin origin, bool clockwise, Vec2* points) {
    const float sweep = std::clamp(fillAmount, 0.0f, 1.0f) * 360.0f;
    const Vec2 c = rect.center(), half = rect.size() * 0.5f;
    if (sweep <= 0.0f || half.x <= 0.0f || half.y <= 0.0f) return 0;
    const float start = startAngle(origin);
    const float turn = clockwise ? -1.0f : 1.0f; // y up: clockwise lowers the angle
    std::array<float, 6> offsets{};
    int n = 0;
    offsets[static_cast<size_t>(n++)] = 0.0f;
    const float corner = std::atan2(half.y, half.x) * kRadToDeg;
    for (float a : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner}) {
        const float off = wrap360((a - start) * turn);
        // Strict bounds keep a corner from repeating the start or end. For a square filled 0.25
        // clockwise from the top, only the top right corner is inside, at offset 45 of 90.
        if (off > 0.0f && off < sweep) offsets[static_cast<size_t>(n++)] = off;
    }
    std::sort(offsets.begin() + 1, offsets.begin() + n);
    offsets[static_cast<size_t>(n++)] = sweep;
    points[0] = c;
    for (int i = 0; i < n; ++i) {
        const float a = (start + turn * offsets[static_cast<size_t>(i)]) * kDegToRad;
        const Vec2 d(std::cos(a), std::sin(a));
        // The nearer side stops the ray; 1e9 rules out sides it runs almost parallel to.
        const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        points[i + 1] = c + d * t;
    }
    return n + 1;
}

} // namespace engine

/*
 * Stateless angle and rotation helpers. eulerToQuat and quatToEuler rest on the same product, y *
 * x * z, so a change of order in one must be matched by the matrix elements the other reads,
 * gimbal branch included.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, which is outside the
    // half-open range.
    if (r >= 360.0f) r = 0.0f;
    return r;
}

Quat eulerToQuat(const Vec3& e) {
    const Quat qx = glm::angleAxis(e.x * kDegToRad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(e.y * kDegToRad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(e.z * kDegToRad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 quatToEuler(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto r = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the element just past 1, where asin would give NaN.
    const float sinPitch = std::clamp(-r(1, 2), -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(r(0, 2), r(2, 2));
        roll = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Gimbal lock: roll folds into yaw.
        roll = 0.0f;
        yaw = std::atan2(-r(2, 0), r(0, 0));
    }
    return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(yaw * kRadToDeg), wrapDegrees(roll * kRadToDeg)};
}

Quat angleAxis(float deg, const Vec3& axis) {
    // The axis may have any length except zero, which cannot be normalized.
    return glm::angleAxis(deg * kDegToRad, glm::normalize(axis));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: pick any right axis.
        r = glm::cross(Vec3(0, 0, 1), f);
        // Reached when up and forward both lie along z.
        if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float lerpAngle(float from, float to, float t) {
    // From 350 to 10 the difference -340 becomes +20, so t = 0.5 gives 360: the result is not
    // wrapped.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return from + delta * clamp01(t);
}

} // namespace engine

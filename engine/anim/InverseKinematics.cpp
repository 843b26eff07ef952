#include "engine/anim/InverseKinematics.h"

#include <algorithm>
#include <cmath>

namespace engine::ik {

Quat fromTo(const Vec3& u, const Vec3& v) {
    const float lu = glm::length(u), lv = glm::length(v);
    if (lu < 1e-8f || lv < 1e-8f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::rotation(u / lu, v / lv);
}

void solveTwoBone(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& target, const Vec3& pole, Quat& upperRotation,
                  Quat& lowerRotation) {
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    Vec3 toTarget = target - a;
    float d = glm::length(toTarget);
    if (l1 < 1e-6f || l2 < 1e-6f || d < 1e-6f) return;
    const Vec3 dir = toTarget / d;
    // Never quite straight nor folded flat: the bend keeps its side.
    d = std::clamp(d, std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);

    // The bend's side: toward the pole, across the line to the target.
    Vec3 side = (pole - a) - dir * glm::dot(pole - a, dir);
    if (glm::length(side) < 1e-6f) side = (b - a) - dir * glm::dot(b - a, dir);
    if (glm::length(side) < 1e-6f) side = glm::cross(dir, std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    side = glm::normalize(side);

    const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const Vec3 bNew = a + dir * (l1 * cosA) + side * (l1 * sinA);
    const Vec3 cNew = a + dir * d;

    const Quat turnUpper = fromTo(b - a, bNew - a);
    const Vec3 cMoved = a + turnUpper * (c - a);
    const Quat turnLower = fromTo(cMoved - bNew, cNew - bNew);
    upperRotation = glm::normalize(turnUpper * upperRotation);
    lowerRotation = glm::normalize(turnLower * turnUpper * lowerRotation);
}

Quat reachToward(const Vec3& pivot, const Vec3& joint, const Vec3& target, float length, float limitDeg) {
    const Quat none(1.0f, 0.0f, 0.0f, 0.0f);
    if (glm::length(target - joint) <= length || limitDeg <= 0.0f) return none;
    const Vec3 u = joint - pivot, v = target - pivot;
    const float r = glm::length(u), d = glm::length(v);
    if (r < 1e-6f || d < 1e-6f) return none;
    const Vec3 axis = glm::cross(u, v);
    if (glm::length(axis) < 1e-8f) return none; // pointing at it already: no turn brings it closer
    // The joint swings on a circle of radius r about the pivot, in the plane through the target:
    // at an angle t from the line to the target it lies sqrt(r^2 + d^2 - 2 r d cos t) away.
    const float phi = std::acos(std::clamp(glm::dot(u, v) / (r * d), -1.0f, 1.0f));
    const float cosT = (r * r + d * d - length * length) / (2.0f * r * d);
    const float t = cosT >= 1.0f ? 0.0f : std::acos(std::max(cosT, -1.0f));
    const float turn = std::min(phi - t, limitDeg * kDegToRad);
    if (turn <= 0.0f) return none;
    return glm::angleAxis(turn, glm::normalize(axis));
}

Quat limitedLook(const Vec3& from, const Vec3& to, float limitDeg) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-8f || lt < 1e-8f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Vec3 f = from / lf, t = to / lt;
    const float angle = std::acos(std::clamp(glm::dot(f, t), -1.0f, 1.0f)) * kRadToDeg;
    const Quat full = fromTo(f, t);
    if (angle <= limitDeg || angle < 1e-4f) return full;
    return glm::slerp(Quat(1.0f, 0.0f, 0.0f, 0.0f), full, std::max(limitDeg, 0.0f) / angle);
}

} // namespace engine::ik

#pragma once
// The world's conventions: +x right, +y up, +z forward, degrees at every public interface.
// Rotations follow the standard quaternion formulas, so a positive turn about y takes +z
// toward +x, about x takes +z toward -y (nose down) and about z takes +x toward +y.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Angle wrapped into [0, 360).
float wrapDegrees(float deg);

// Euler angles in degrees: roll (z) first, then pitch (x), then yaw (y), about the fixed axes.
Quat eulerToQuat(const Vec3& eulerDeg);
// Read back each in [0, 360).
Vec3 quatToEuler(const Quat& q);

Quat angleAxis(float deg, const Vec3& axis);
// Rotation whose forward (+z) looks along `forward` with `up` as close to up as it can be.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// Shortest-way interpolation of angles in degrees, with t clamped to 0..1.
float lerpAngle(float fromDeg, float toDeg, float t);
float lerp(float a, float b, float t);
float clamp01(float t);

} // namespace engine

#pragma once
// The six planes of a camera's view volume, to skip what it cannot see.
#include "engine/core/Math.h"

namespace engine {

struct Frustum {
    Vec4 planes[6]; // inside where dot(plane.xyz, p) + plane.w >= 0

    // From a GL view-projection matrix (clip space -w..w on every axis).
    static Frustum fromViewProjection(const Mat4& viewProj);
    bool intersectsSphere(const Vec3& centre, float radius) const;
};

// A world-space sphere round a mesh's bounds under a placement.
Vec4 boundingSphere(const Vec3& boundsMin, const Vec3& boundsMax, const Mat4& world);

} // namespace engine

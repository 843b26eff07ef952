/*
 * Takes the six clipping planes out of a view-projection matrix and tests bounding spheres against
 * them. The test goes plane by plane, so a sphere just outside a corner of the volume may still
 * pass, while one that reaches into it is not rejected.
 */
#include "engine/render/Frustum.h"

#include <algorithm>

namespace engine {

Frustum Frustum::fromViewProjection(const Mat4& m) {
    // Rows of the matrix (glm stores columns).
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    // Unit normals turn the dot product in intersectsSphere into a true distance, which it
    // compares with the radius.
    for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
    return f;
}

bool Frustum::intersectsSphere(const Vec3& c, float radius) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
    return true;
}

Vec4 boundingSphere(const Vec3& boundsMin, const Vec3& boundsMax, const Mat4& world) {
    const Vec3 centre = Vec3(world * Vec4((boundsMin + boundsMax) * 0.5f, 1.0f));
    const Vec3 half = (boundsMax - boundsMin) * 0.5f;
    // The longest axis of the placement stretches the sphere most.
    const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
    // Half the box's diagonal, stretched: bounds from -1 to 1 under a scale of 2 give 1.73 * 2 =
    // 3.46.
    return Vec4(centre, glm::length(half) * scale);
}

} // namespace engine

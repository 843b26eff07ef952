/*
 * Builds Bullet's sphere from a centre and radius, marking the shape changed whenever either is
 * set.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMath.h"

namespace engine {

ENGINE_REGISTER(SphereCollider, "SphereCollider") {
    t.base<Collider>();
    t.property("center", &SphereCollider::setCenter).property("radius", &SphereCollider::setRadius);
}

void SphereCollider::setCenter(const Vec3& c) { center_ = c; markShapeChanged(); }
void SphereCollider::setRadius(float r) { radius_ = std::max(0.0f, r); markShapeChanged(); }

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale, Vec3& offset) const {
    offset = center_ * scale;
    const Vec3 s = glm::abs(scale);
    // Bullet's sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -2, 1)
    // gives 1.0. The floor keeps a zero radius usable.
    return std::make_unique<btSphereShape>(std::max(0.001f, radius_ * std::max(s.x, std::max(s.y, s.z))));
}

} // namespace engine

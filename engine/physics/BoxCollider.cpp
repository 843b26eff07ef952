#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMath.h"

namespace engine {

ENGINE_REGISTER(BoxCollider, "BoxCollider") {
    t.base<Collider>();
    t.property("center", &BoxCollider::setCenter).property("size", &BoxCollider::setSize);
}

void BoxCollider::setCenter(const Vec3& c) { center_ = c; markShapeChanged(); }
void BoxCollider::setSize(const Vec3& s) { size_ = glm::abs(s); markShapeChanged(); }

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale, Vec3& offset) const {
    offset = center_ * scale;
    // Bullet keeps a collision margin inside the box; a tiny box keeps a tiny margin.
    const Vec3 half = glm::max(size_ * glm::abs(scale) * 0.5f, Vec3(0.001f));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    box->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return box;
}

} // namespace engine

/*
 * Turns a centre, radius, total height and axis into a Bullet capsule. The setters force each
 * value into range, store it and mark the shape changed, so makeShape can rely on a radius and
 * height of zero or more and an axis of 0 to 2.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMath.h"

namespace engine {

ENGINE_REGISTER(CapsuleCollider, "CapsuleCollider") {
    t.base<Collider>();
    t.property("center", &CapsuleCollider::setCenter)
        .property("radius", &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::setDirection);
}

void CapsuleCollider::setCenter(const Vec3& c) { center_ = c; markShapeChanged(); }
void CapsuleCollider::setRadius(float r) { radius_ = std::max(0.0f, r); markShapeChanged(); }
void CapsuleCollider::setHeight(float h) { height_ = std::max(0.0f, h); markShapeChanged(); }
// The axis must stay within 0 to 2 because makeShape uses it as an index into the scale.
void CapsuleCollider::setDirection(int axis) { direction_ = std::clamp(axis, 0, 2); markShapeChanged(); }

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale, Vec3& offset) const {
    offset = center_ * scale;
    // Sizes use the scale without its sign, so a mirrored object keeps positive lengths; the
    // offset above keeps the sign and is mirrored.
    const Vec3 s = glm::abs(scale);
    const float along = s[direction_];
    // The wider of the two cross axes sets the radius: scale (2, 1, 3) along y turns radius 0.5
    // into 1.5.
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float r = std::max(0.001f, radius_ * across);
    // A capsule shorter than its two caps is a sphere.
    const float straight = std::max(0.0f, height_ * along - 2.0f * r);
    // Bullet's height leaves out the caps: height 2 with radius 0.5 gives a straight part of 1.
    switch (direction_) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
    default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

} // namespace engine

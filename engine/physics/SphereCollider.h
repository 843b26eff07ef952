#pragma once
// A sphere: centre and radius in the object's own frame (radius scaled by the largest axis scale).
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    void setCenter(const Vec3& c);
    void setRadius(float r);

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, Vec3& offset) const override;

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

} // namespace engine

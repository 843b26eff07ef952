#pragma once
// A box: centre and full size in the object's own frame (scaled by the object's world scale).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }
    void setCenter(const Vec3& c);
    void setSize(const Vec3& s);

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, Vec3& offset) const override;

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

} // namespace engine

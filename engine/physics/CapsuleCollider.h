#pragma once
// A capsule: centre, radius, total height (end to end, caps included) and the axis it lies
// along (0 = x, 1 = y, 2 = z), in the object's own frame.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setCenter(const Vec3& c);
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, Vec3& offset) const override;

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine

#pragma once
// Placement of an object: local position, rotation and scale under an optional parent.
// World placement is derived from the parents, and kept until this transform or one of its
// parents changes (every change reaches the children through touch()).
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return owner_; }
    const LifeToken& lifeToken() const;

    // Local placement.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; touch(); }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); touch(); }
    void setLocalScale(const Vec3& s) { localScale_ = s; touch(); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(eulerToQuat(e)); }

    // World placement.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(eulerToQuat(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    // Turns: own axes apply after the current rotation, world axes before it.
    void rotate(const Vec3& eulerDeg, bool worldSpace = false);
    void rotateAround(const Vec3& axis, float deg, bool worldAxis);
    // Orbit: moves and turns the object about an axis through a world point.
    void rotateAround(const Vec3& point, const Vec3& axis, float deg);
    void translate(const Vec3& delta, bool worldSpace = false);
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world placement unless told otherwise.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // "a/b/c": a path of child names below this transform.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& other) const;

    // Bumped by every write; physics uses it to notice placements set from code.
    unsigned changeCount() const { return changeCount_; }

private:
    friend class Scene;
    friend class Object;
    void touch();
    void forgetWorld();
    void detachFromParent();

    Object& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned changeCount_ = 0;
    // The world placement as last worked out (exactly as it would be again).
    mutable Mat4 worldMatrix_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool matrixKnown_ = false, rotationKnown_ = false;
};

} // namespace engine

/*
 * Works out world placement from local values up the parent chain and turns world-space writes
 * back into local ones. The world matrix and rotation are cached on first use; a local setter
 * calls touch(), which drops the caches of this transform and everything below it, so that no
 * child keeps a result from an old parent placement. The world setters go through the local ones
 * and therefore inherit this.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

const LifeToken& Transform::lifeToken() const { return owner_.lifeToken(); }

// Visits all descendants, even ones whose caches are already dropped, because the change count has
// to rise for each of them.
void Transform::touch() {
    ++changeCount_;
    matrixKnown_ = rotationKnown_ = false;
    for (Transform* c : children_) c->touch();
}

// Drops the caches without raising the change count, so a detach by itself does not look like a
// placement written by code.
void Transform::forgetWorld() {
    matrixKnown_ = rotationKnown_ = false;
    for (Transform* c : children_) c->forgetWorld();
}

Mat4 Transform::localToWorldMatrix() const {
    if (!matrixKnown_) {
        // Scale applies first, then rotation, then translation: with scale 2, position 10 and no
        // rotation, local x = 1 lands at 12.
        const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                           glm::scale(Mat4(1.0f), localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixKnown_ = true;
    }
    return worldMatrix_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    if (!rotationKnown_) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        rotationKnown_ = true;
    }
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

void Transform::rotate(const Vec3& e, bool worldSpace) {
    const Quat q = eulerToQuat(e);
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::rotateAround(const Vec3& axis, float deg, bool worldAxis) {
    const Quat q = angleAxis(deg, axis);
    if (worldAxis)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float deg) {
    const Quat q = angleAxis(deg, axis);
    // Turns the offset from the point, then adds the point back: a half turn about a vertical axis
    // through x = 1 takes x = 3 to x = -1.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const Vec3& d, bool worldSpace) {
    setPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, up));
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    forgetWorld();
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    // A descendant is refused as parent: the resulting loop would send touch() and the walks up
    // the parents round without end.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    const bool wasActive = owner_.activeInHierarchy();
    // Read before the links change, as afterwards they would be worked out from the new parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // World scale 2 under a parent of scale 4 needs a local scale of 0.5.
        setLocalScale(ws / ps);
    } else {
        touch();
    }
    owner_.hierarchyActiveChanged(wasActive);
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Takes the first child with a matching name at each step and does not go back to try a namesake.
// An empty path gives this transform itself.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_.name() == part) { next = c; break; }
        }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

} // namespace engine

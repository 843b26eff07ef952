#pragma once
// Internal to engine/physics: only its own files include this.
// Conversions between our math types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

// A placement without scale: position and rotation.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};

    Vec3 apply(const Vec3& p) const { return position + rotation * p; }
    Pose operator*(const Pose& o) const { return {apply(o.position), rotation * o.rotation}; }
    Pose inverse() const {
        const Quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    btTransform bt() const { return toBt(position, rotation); }
    static Pose from(const btTransform& t) { return {toVec(t.getOrigin()), toQuat(t.getRotation())}; }
    bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
};

} // namespace engine

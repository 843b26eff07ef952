// Ray and sphere casts against the solid colliders.
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr int kCastMask = kGroupDynamic | kGroupKinematic | kGroupStatic;

// Which collider of a compound body the cast met: Bullet reports the child's index.
struct ChildIndex {
    int index = -1;
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback, ChildIndex {
    const btCollisionObject* ignore;
    RayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), ignore(skip) {
        m_collisionFilterGroup = kGroupCast;
        m_collisionFilterMask = kCastMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != ignore && ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback, ChildIndex {
    const btCollisionObject* ignore;
    btVector3 against;   // the way back along the cast
    float minFacing;     // cosine of the steepest surface taken
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip, float cosMax)
        : ClosestConvexResultCallback(from, to), ignore(skip), against((from - to).normalized()), minFacing(cosMax) {
        m_collisionFilterGroup = kGroupCast;
        m_collisionFilterMask = kCastMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != ignore && ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(against) < minFacing) return m_closestHitFraction; // too steep: look further
        index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        r.m_hitNormalLocal = n;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

void fill(const PhysicsWorldImpl& w, const btCollisionObject* o, int child, RaycastHit& hit) {
    ColliderSlot* s = w.slotOf(o, child);
    hit.collider = s ? s->collider : nullptr;
    hit.rigidbody = (s && s->body) ? s->body->rb : nullptr;
}

} // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           const Rigidbody* ignore) const {
    const float len = glm::length(direction);
    if (len <= 0.0f || !(maxDistance > 0.0f)) return false;
    const Vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayCallback cb(from, to, ignore ? ignore->bulletBody() : nullptr);
    impl_->world().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = toVec(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toVec(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * maxDistance;
    fill(*impl_, cb.m_collisionObject, cb.index, hit);
    return true;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RaycastHit& hit, const Rigidbody* ignore, float maxSlopeDegrees) const {
    const float len = glm::length(direction);
    if (len <= 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    const Vec3 dir = direction / len;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), ignore ? ignore->bulletBody() : nullptr,
                     std::cos(std::min(maxSlopeDegrees, 90.0f) * kDegToRad) - 1e-6f);
    impl_->world().convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = toVec(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toVec(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * maxDistance;
    fill(*impl_, cb.m_hitCollisionObject, cb.index, hit);
    return true;
}

} // namespace engine

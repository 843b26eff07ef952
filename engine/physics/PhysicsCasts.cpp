// Ray and sphere casts against the solid colliders.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr int kCastMask = kGroupDynamic | kGroupKinematic | kGroupStatic;

// Which collider of a compound body the cast met: Bullet reports the child's index.
// The body a cast leaves out passes through some others (a rider's rag doll): the cast does too.
bool passable(const btCollisionObject* ignore, const btBroadphaseProxy* proxy) {
    return !ignore || ignore->checkCollideWith(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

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
        return proxy->m_clientObject != ignore && passable(ignore, proxy) && ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// A sphere moving along a segment against a box, in the box's frame: the first fraction of
// the segment at which the sphere touches the box, and the box's outward normal there.
bool sweepSphereBox(const btVector3& from, const btVector3& move, float radius, const btVector3& half, float& fraction,
                    btVector3& normal) {
    auto gap = [&](float t) {
        const btVector3 p = from + move * t;
        btVector3 q = p;
        q.setMax(-half);
        q.setMin(half);
        return (p - q).length() - radius;
    };
    // The box grown by the radius: where the centre enters it, it touches a face, or nears an
    // edge or corner.
    float enter = 0.0f, leave = 1.0f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const float lo = -half[i] - radius, hi = half[i] + radius;
        if (std::abs(move[i]) < 1e-12f) {
            if (from[i] < lo || from[i] > hi) return false;
            continue;
        }
        float t0 = (lo - from[i]) / move[i], t1 = (hi - from[i]) / move[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) { enter = t0; axis = i; }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) {
        // Starting inside the grown box: touching already if near enough.
        if (gap(0.0f) > 0.0f) {
            axis = -2;
        } else {
            fraction = 0.0f;
            const btVector3 p = from;
            btVector3 q = p;
            q.setMax(-half);
            q.setMin(half);
            normal = (p - q).length2() > 1e-12f ? (p - q).normalized() : btVector3(0, 1, 0);
            return true;
        }
    }
    const btVector3 at = from + move * enter;
    int outside = 0;
    for (int i = 0; i < 3; ++i) outside += (at[i] < -half[i] || at[i] > half[i]) ? 1 : 0;
    if (axis >= 0 && outside <= 1) {
        fraction = enter;
        normal = btVector3(0, 0, 0);
        normal[axis] = move[axis] > 0 ? -1.0f : 1.0f;
        return true;
    }
    // Near an edge or a corner: the gap along the segment is convex; find where it is least,
    // then the first point before it where it closes.
    float a = enter, b = leave;
    for (int i = 0; i < 40; ++i) {
        const float m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
        if (gap(m1) <= gap(m2)) b = m2; else a = m1;
    }
    float least = 0.5f * (a + b);
    if (gap(least) > 0.0f) return false;
    float lo = enter, hi = least;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (gap(mid) > 0.0f) lo = mid; else hi = mid;
    }
    fraction = hi;
    const btVector3 p = from + move * hi;
    btVector3 q = p;
    q.setMax(-half);
    q.setMin(half);
    normal = (p - q).length2() > 1e-12f ? (p - q).normalized() : btVector3(0, 1, 0);
    return true;
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback, ChildIndex {
    const btCollisionObject* ignore;
    btVector3 against;   // the way back along the cast
    float minFacing;     // cosine of the steepest surface taken
    float radius;
    SweepCallback(const btVector3& from, const btVector3& to, float r, const btCollisionObject* skip, float cosMax)
        : ClosestConvexResultCallback(from, to), ignore(skip), against((from - to).normalized()), minFacing(cosMax), radius(r) {
        m_collisionFilterGroup = kGroupCast;
        m_collisionFilterMask = kCastMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == ignore || !passable(ignore, proxy) || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        // Boxes (the ground's tiles, kerbs, walls) are met exactly here rather than by Bullet's
        // general convex cast, which costs ten times as much.
        const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
        const btTransform& t = o->getWorldTransform();
        const btVector3 from = t.invXform(m_convexFromWorld);
        const btVector3 move = t.getBasis().transpose() * (m_convexToWorld - m_convexFromWorld);
        float fraction;
        btVector3 n;
        if (!sweepSphereBox(from, move, radius, box->getHalfExtentsWithMargin(), fraction, n)) return false;
        n = t.getBasis() * n;
        if (fraction >= m_closestHitFraction || n.dot(against) < minFacing) return false;
        auto* self = const_cast<SweepCallback*>(this);
        self->m_closestHitFraction = fraction;
        self->m_hitNormalWorld = n;
        self->m_hitPointWorld = m_convexFromWorld.lerp(m_convexToWorld, fraction) - n * radius;
        self->m_hitCollisionObject = o;
        self->index = -1;
        return false;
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
    SweepCallback cb(from.getOrigin(), to.getOrigin(), radius, ignore ? ignore->bulletBody() : nullptr,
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

#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

ENGINE_REGISTER(WheelCollider, "WheelCollider") {
    t.field(ENGINE_MEMBER(center))
        .field(ENGINE_MEMBER(radius))
        .field(ENGINE_MEMBER(suspensionDistance))
        .field(ENGINE_MEMBER(suspensionSpring))
        .field(ENGINE_MEMBER(forceAppPointDistance))
        .field(ENGINE_MEMBER(mass))
        .field(ENGINE_MEMBER(wheelDampingRate))
        .field(ENGINE_MEMBER(driveDampingRate))
        .field(ENGINE_MEMBER(forwardFriction))
        .field(ENGINE_MEMBER(sidewaysFriction))
        .field(ENGINE_MEMBER(motorTorque))
        .field(ENGINE_MEMBER(brakeTorque))
        .field(ENGINE_MEMBER(steerAngle));
}

namespace {

// The cast starts this far above the mount, so that a wheel pressed into a kerb or a slope
// still finds the surface it is on.
constexpr float kCastLift = 0.2f;
// Surfaces steeper than this are walls to the wheel; the frame's colliders meet them.
constexpr float kMaxSlope = 60.0f;
// Past full compression the bump stop takes over, much stiffer than the spring.
constexpr float kBumpStiffness = 20.0f;
constexpr float kBumpDamping = 4.0f;
// The bump stop's spring stops counting this far past full travel. A wheel that meets the ground
// already deep in it (a bike swinging up from its side, where the ground was a wall to the wheel
// until the lean came within the slope limit) would otherwise be thrown off it like a spring
// board; its damper still stops any fall.
constexpr float kBumpDepth = 0.03f;

// A float member of a small settings struct, under its own name in the content.
template <class T>
struct FloatMember {
    const char* name;
    float T::*member;
};
#define WHEEL_FLOAT_MEMBER(Type, m) FloatMember<Type>{#m, &Type::m}

// An object of those members: a key it does not know is refused, a key left out keeps its value.
template <class T, size_t N>
void readFloatMembers(const Json& j, T& v, const FloatMember<T> (&members)[N], BuildContext& ctx, const std::string& p) {
    if (!j.is_object()) ctx.fail(p, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(std::begin(members), std::end(members), [&](const FloatMember<T>& m) { return it.key() == m.name; }))
            ctx.fail(p + "/" + it.key(), "unknown key");
    for (const FloatMember<T>& m : members)
        if (j.contains(m.name)) FieldCodec<float>::read(j[m.name], v.*(m.member), ctx, p + "/" + m.name);
}

// The tyre impulse J (along the slip) for a sliding speed `slip` that J reduces by `perImpulse`
// for each N·s: the tyre holds (J cancels the slip) up to the curve's extremum; past it the
// tyre slides and J = load impulse × curve(slip left after J), solved by halving.
float tyreImpulse(float slip, float perImpulse, float loadImpulse, const WheelFrictionCurve& curve, bool& sticks) {
    sticks = false;
    if (loadImpulse <= 0.0f || perImpulse <= 0.0f) return 0.0f;
    const float stick = slip / perImpulse;
    const float peak = loadImpulse * curve.extremumValue * curve.stiffness;
    if (std::abs(stick) <= peak) {
        sticks = true;
        return stick;
    }
    const float s = std::abs(slip);
    float lo = 0.0f, hi = std::abs(stick);
    for (int i = 0; i < 20; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (mid - loadImpulse * curve.evaluate(s - perImpulse * mid) < 0.0f)
            lo = mid;
        else
            hi = mid;
    }
    return std::copysign(0.5f * (lo + hi), slip);
}

void push(btRigidBody& body, Rigidbody* ground, const Vec3& impulse, const Vec3& at) {
    body.applyImpulse(toBt(impulse), toBt(at) - body.getCenterOfMassPosition());
    if (!ground) return;
    btRigidBody* other = ground->bulletBody();
    if (other && !other->isStaticOrKinematicObject())
        other->applyImpulse(toBt(-impulse), toBt(at) - other->getCenterOfMassPosition());
}

} // namespace

void FieldCodec<JointSpring>::read(const Json& j, JointSpring& v, BuildContext& ctx, const std::string& p) {
    static const FloatMember<JointSpring> members[] = {WHEEL_FLOAT_MEMBER(JointSpring, spring),
                                                       WHEEL_FLOAT_MEMBER(JointSpring, damper),
                                                       WHEEL_FLOAT_MEMBER(JointSpring, targetPosition)};
    readFloatMembers(j, v, members, ctx, p);
}

void FieldCodec<WheelFrictionCurve>::read(const Json& j, WheelFrictionCurve& v, BuildContext& ctx, const std::string& p) {
    static const FloatMember<WheelFrictionCurve> members[] = {
        WHEEL_FLOAT_MEMBER(WheelFrictionCurve, extremumSlip), WHEEL_FLOAT_MEMBER(WheelFrictionCurve, extremumValue),
        WHEEL_FLOAT_MEMBER(WheelFrictionCurve, asymptoteSlip), WHEEL_FLOAT_MEMBER(WheelFrictionCurve, asymptoteValue),
        WHEEL_FLOAT_MEMBER(WheelFrictionCurve, stiffness)};
    readFloatMembers(j, v, members, ctx, p);
}

float WheelCollider::rpm() const { return spin_ * 60.0f / (2.0f * 3.14159265358979f); }
void WheelCollider::setRpm(float r) { spin_ = r * (2.0f * 3.14159265358979f) / 60.0f; }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::onActivated() { engine().physics().impl_->addWheel(*this); }
void WheelCollider::onDeactivated() {
    engine().physics().impl_->removeWheel(*this);
    grounded_ = false;
}

void WheelCollider::prepareStep() {
    Rigidbody* rb = body_.get();
    if (!rb || !rb->bulletBody()) {
        rb = nullptr;
        for (const Transform* t = &transform(); t && !rb; t = t->parent())
            for (const auto& c : t->object().components())
                if (auto* candidate = dynamic_cast<Rigidbody*>(c.get()); candidate && !candidate->destroyed() && candidate->bulletBody()) {
                    rb = candidate;
                    break;
                }
        body_ = Handle<Rigidbody>(rb);
    }
    if (!rb) return;
    Pose local;
    Vec3 scale;
    relativePlacement(transform(), &rb->transform(), local, scale);
    mount_ = local.apply(center * scale);
    mountRotation_ = local.rotation;
}

float WheelCollider::spinDamping() const {
    return std::max(0.0f, wheelDampingRate) + (motorTorque != 0.0f ? std::max(0.0f, driveDampingRate) : 0.0f);
}

void WheelCollider::roll(float h, float drive) {
    // A free wheel: the drive and the hub losses, then the brake, which never turns it back.
    const float inertia = std::max(1e-4f, 0.5f * mass * radius * radius);
    spin_ = (spin_ + drive / inertia) / (1.0f + h * spinDamping() / inertia);
    const float brake = h * std::max(0.0f, brakeTorque) / inertia;
    spin_ = std::abs(spin_) <= brake ? 0.0f : spin_ - std::copysign(brake, spin_);
}

// The spring from the compression past its rest, the damper from `rate` (how fast the mount
// comes down), and a stiff bump stop past the full travel; never pulling.
float WheelCollider::suspensionLoad(float compression, float rate) const {
    const float rest = (1.0f - suspensionSpring.targetPosition) * suspensionDistance;
    float load = suspensionSpring.spring * (compression - rest) + suspensionSpring.damper * rate;
    if (compression > suspensionDistance)
        load += kBumpStiffness * suspensionSpring.spring * std::min(compression - suspensionDistance, kBumpDepth) +
                kBumpDamping * suspensionSpring.damper * std::max(0.0f, rate);
    return std::max(0.0f, load);
}

// The wheel's spin under motor, drive losses and brake, and the tyre's impulse along its
// heading for a contact point moving at `along`: returns the impulse, keeps the new spin.
float WheelCollider::solveAlong(float h, float along, float loadImpulse) {
    Grip& g = grip_;
    float spin = (spin_ + h * motorTorque / g.inertia) / (1.0f + h * spinDamping() / g.inertia);
    g.driven = spin;
    g.held = false;
    float impulse = 0.0f;
    if (g.brakeLimit > 0.0f) {
        // First as if the brake holds the wheel still; the brake impulse that takes must be within its torque.
        impulse = tyreImpulse(-along, g.perBody, loadImpulse, forwardFriction, g.sticks);
        const float needed = impulse * radius - spin * g.inertia;
        if (std::abs(needed) <= g.brakeLimit) {
            g.held = true;
            spin = 0.0f;
        } else {
            spin += std::clamp(needed, -g.brakeLimit, g.brakeLimit) / g.inertia;
        }
    }
    if (!g.held) {
        impulse = tyreImpulse(spin * radius - along, radius * radius / g.inertia + g.perBody, loadImpulse, forwardFriction, g.sticks);
        spin -= impulse * radius / g.inertia;
    }
    spin_ = spin;
    g.impulse = impulse;
    return impulse;
}

void WheelCollider::simulate(PhysicsWorld& world, float h) {
    grip_.active = false;
    Rigidbody* rb = body_.get();
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    if (!body) {
        grounded_ = false;
        roll(h, h * motorTorque);
        return;
    }
    const Pose com = Pose::from(body->getCenterOfMassTransform());
    const Pose object{com.position - com.rotation * rb->centerOfMass(), com.rotation};
    const Quat frame = object.rotation * mountRotation_;
    const Vec3 up = frame * Vec3(0, 1, 0);
    const Vec3 mount = object.apply(mount_);
    const Vec3 start = mount + up * kCastLift;
    RaycastHit ground;
    if (!world.sphereCast(start, radius, -up, kCastLift + suspensionDistance, ground, rb, kMaxSlope)) {
        grounded_ = false;
        wheelCenter_ = mount - up * suspensionDistance;
        roll(h, h * motorTorque);
        return;
    }
    grounded_ = true;
    wheelCenter_ = start - up * ground.distance;
    const Vec3 n = ground.normal;
    const Vec3 at = wheelCenter_ - up * (radius - forceAppPointDistance);
    const bool moves = !body->isStaticOrKinematicObject();
    // The tyre works against the velocity the sub-step is about to reach: gravity and the
    // step's forces are integrated after the wheels, and a brake left to undo them a sub-step
    // late lets a parked bike creep downhill.
    const Vec3 ahead = moves ? (toVec(body->getTotalForce()) * body->getInvMass() + toVec(body->getGravity())) * h : Vec3(0.0f);
    auto velocityNow = [&] {
        Vec3 v = toVec(body->getVelocityInLocalPoint(toBt(at) - body->getCenterOfMassPosition()));
        if (ground.rigidbody) v -= ground.rigidbody->pointVelocity(ground.point);
        return v;
    };
    auto velocityAt = [&] { return velocityNow() + ahead; };

    // Suspension: the spring from the compression, the damper from how fast the mount comes
    // down (not from the cast, which jumps at seams), pushing along the ground's normal.
    const float compression = suspensionDistance - (ground.distance - kCastLift);
    const float load = suspensionLoad(compression, -glm::dot(velocityNow(), up));
    if (moves) push(*body, ground.rigidbody, n * (load * h), at);

    // Tyre directions in the ground's plane.
    const Vec3 heading = frame * (angleAxis(steerAngle, Vec3(0, 1, 0)) * Vec3(0, 0, 1));
    Vec3 forward = heading - n * glm::dot(heading, n);
    const float forwardLength = glm::length(forward);
    hit_.point = ground.point;
    hit_.normal = n;
    hit_.force = load;
    hit_.collider = ground.collider;
    if (forwardLength < 1e-4f) {
        roll(h, h * motorTorque);
        return;
    }
    forward /= forwardLength;
    const Vec3 side = glm::cross(n, forward);
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    const float loadImpulse = load * h;

    // Along the tyre: wheel spin, brake and grip solved together for this sub-step.
    Grip& g = grip_;
    g.body = moves ? body : nullptr;
    g.ground = ground.rigidbody;
    g.at = at;
    g.forward = forward;
    g.side = side;
    g.ahead = ahead;
    g.inertia = std::max(1e-4f, 0.5f * mass * radius * radius);
    g.perBody = moves ? body->computeImpulseDenominator(toBt(at), toBt(forward)) : 0.0f;
    g.perBodySide = moves ? body->computeImpulseDenominator(toBt(at), toBt(side)) : 0.0f;
    g.peak = loadImpulse * forwardFriction.extremumValue * forwardFriction.stiffness;
    g.peakSide = loadImpulse * sidewaysFriction.extremumValue * sidewaysFriction.stiffness;
    g.brakeLimit = h * std::max(0.0f, brakeTorque);
    const float impulse = solveAlong(h, glm::dot(velocityAt(), forward), loadImpulse);
    if (moves) push(*body, ground.rigidbody, forward * impulse, at);

    // Across the tyre.
    const float across = glm::dot(velocityAt(), side);
    g.sideImpulse = tyreImpulse(-across, g.perBodySide, loadImpulse, sidewaysFriction, g.sidesSticks);
    if (moves) push(*body, ground.rigidbody, side * g.sideImpulse, at);
    g.active = moves;

    recordSlip();
}

Vec3 WheelCollider::Grip::velocity() const {
    Vec3 v = toVec(body->getVelocityInLocalPoint(toBt(at) - body->getCenterOfMassPosition())) + ahead;
    if (ground) v -= ground->pointVelocity(at);
    return v;
}

void WheelCollider::recordSlip() {
    if (!grip_.body) return;
    const Vec3 v = grip_.velocity();
    hit_.forwardSlip = spin_ * radius - glm::dot(v, grip_.forward);
    hit_.sidewaysSlip = glm::dot(v, grip_.side);
}

void WheelCollider::refineGrip() {
    // Where the tyre holds, the other wheels' pushes of this sub-step may have left some sliding
    // at this one: take it up, within the same grip and brake limits.
    Grip& g = grip_;
    if (!g.active || !g.body) return;
    if (g.sticks) {
        const float along = glm::dot(g.velocity(), g.forward);
        if (g.held) {
            const float total = g.impulse - along / g.perBody;
            if (std::abs(total) <= g.peak && std::abs(total * radius - g.driven * g.inertia) <= g.brakeLimit) {
                push(*g.body, g.ground, g.forward * (total - g.impulse), g.at);
                g.impulse = total;
            }
        } else {
            const float more = (spin_ * radius - along) / (radius * radius / g.inertia + g.perBody);
            if (std::abs(g.impulse + more) <= g.peak) {
                push(*g.body, g.ground, g.forward * more, g.at);
                spin_ -= more * radius / g.inertia;
                g.impulse += more;
            }
        }
    }
    if (g.sidesSticks) {
        const float more = -glm::dot(g.velocity(), g.side) / g.perBodySide;
        if (std::abs(g.sideImpulse + more) <= g.peakSide) {
            push(*g.body, g.ground, g.side * more, g.at);
            g.sideImpulse += more;
        }
    }
    recordSlip();
}

} // namespace engine

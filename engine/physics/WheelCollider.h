#pragma once
// A wheel of our own on Bullet's sphere casts: a spring-damper suspension along the wheel
// object's down axis, a spinning wheel driven by motor and brake torques, and tyre forces in
// the ground's contact plane. Updated in every physics sub-step, it pushes the rigid body it
// belongs to (the nearest one on its object or above) at the force application point.
//
// The wheel's centre is `center` in the wheel object's frame with the suspension fully
// compressed; the suspension lets it drop `suspensionDistance` below that.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

class btRigidBody;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class WheelCollider : public Component {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    // Where the wheel pushes the body: this far above the wheel's base along the suspension.
    float forceAppPointDistance = 0.0f;
    float mass = 20.0f;              // spin inertia is mass × radius² / 2
    float wheelDampingRate = 0.25f;  // N·m per rad/s of spin: losses in the hub
    // N·m per rad/s of spin while a motor torque drives the wheel: the drive's own losses, so
    // that its torque falls off as the wheel spins faster (a rider's legs, a motor's curve).
    // A free-wheeling wheel does not feel them.
    float driveDampingRate = 0.0f;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;        // N·m, positive drives forward
    float brakeTorque = 0.0f;        // N·m, never negative in effect
    float steerAngle = 0.0f;         // degrees about the wheel's up axis, positive to the right

    // Revolutions per minute, positive rolling forward. Setting it spins the wheel up or stops
    // it at once (a restart, a respawn).
    float rpm() const;
    void setRpm(float revolutionsPerMinute);
    bool isGrounded() const { return grounded_; }
    // False (and the record untouched) when the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    // The wheel's centre now, in world space (where the suspension holds it).
    Vec3 wheelCenter() const { return wheelCenter_; }
    Rigidbody* attachedRigidbody() const { return body_.get(); }

    // Called by the world: once before a step's sub-steps, then in each sub-step of `h` seconds.
    void prepareStep();
    void simulate(PhysicsWorld& world, float h);
    void refineGrip();

protected:
    void onActivated() override;
    void onDeactivated() override;

private:
    // The tyre's contact in the current sub-step, kept for the refining passes.
    struct Grip {
        bool active = false, held = false, sticks = false, sidesSticks = false;
        btRigidBody* body = nullptr;
        Rigidbody* ground = nullptr;
        Vec3 at{0.0f}, forward{0.0f}, side{0.0f}, ahead{0.0f};
        float inertia = 1.0f, perBody = 0.0f, perBodySide = 0.0f, peak = 0.0f, peakSide = 0.0f;
        float brakeLimit = 0.0f, driven = 0.0f, impulse = 0.0f, sideImpulse = 0.0f;
        Vec3 velocity() const;
    };

    void roll(float h, float driveImpulse);
    float suspensionLoad(float compression, float rate) const;
    float solveAlong(float h, float along, float loadImpulse);
    float spinDamping() const;
    void recordSlip();

    Grip grip_;
    Handle<Rigidbody> body_;
    Vec3 mount_{0.0f};   // wheel centre at full compression, in the body object's frame
    Quat mountRotation_{1, 0, 0, 0};
    float spin_ = 0.0f; // rad/s
    bool grounded_ = false;
    WheelHit hit_;
    Vec3 wheelCenter_{0.0f};
};

} // namespace engine

namespace engine {

// {"spring": 4600, "damper": 500, "targetPosition": 1}; keys left out keep their defaults.
template <>
struct FieldCodec<JointSpring> {
    static void read(const Json& j, JointSpring& v, BuildContext& ctx, const std::string& p);
};
// {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8, "asymptoteValue": 0.75, "stiffness": 1}
template <>
struct FieldCodec<WheelFrictionCurve> {
    static void read(const Json& j, WheelFrictionCurve& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine

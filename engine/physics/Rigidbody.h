#pragma once
// A body that the physics moves: mass, drag, gravity, forces. Its colliders are those on its
// object and below it (down to the next rigid body). The object's transform shows the body's
// placement; with interpolation on it shows, between physics steps, the placement blended
// between the last two steps, and the physics keeps its own pose. Writing the transform from
// code moves the body there at the next physics step (a teleport that keeps the velocity).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodySlot;

// How a force is applied: as a force (N) or acceleration (m/s²) over the next physics step,
// or at once as an impulse (N·s) or a velocity change (m/s).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    // Linear velocity and angular velocity are damped by 1 / (1 + drag × dt) in every sub-step.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // The fastest the body may turn (rad/s), as common engines clamp it; checked after every
    // sub-step. A strong torque then turns the body at this rate instead of flinging it.
    float maxAngularVelocity = 7.0f;
    bool useGravity = true;
    bool interpolate = false;
    // Keeps the body from turning (props that should only slide or fall).
    bool freezeRotation = false;
    // Off: the body meets nothing and no cast finds it; it moves only by forces, gravity and
    // its joints (a hidden sway weight hung on a bike). Its colliders still give its inertia.
    bool detectCollisions = true;

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    // Velocity of the centre of mass (m/s) and angular velocity (rad/s), world axes.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Velocity of a world point carried by the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    // Centre of mass in the object's own frame; moving it keeps the inertia tensor as it is.
    const Vec3& centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& local);
    Vec3 worldCenterOfMass() const;
    // Principal moments about the centre of mass, in the object's own axes, kg·m². Computed
    // from the colliders and the mass until set (in content: "inertiaTensor": [x, y, z]).
    Vec3 inertiaTensor() const;
    void setInertiaTensor(const Vec3& moments);

    // The physics pose (not the blended one drawn between steps).
    Vec3 position() const;
    Quat rotation() const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    // Bullet's body, for the engine's own physics parts (wheels); null while inactive.
    btRigidBody* bulletBody() const;

protected:
    void onActivated() override;
    void onDeactivated() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    BodySlot* slot_ = nullptr;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool inertiaSet_ = false;
    Vec3 inertia_{0.0f};
    Vec3 centerOfMass_{0.0f};
    // The fixed step's own forces, applied in every sub-step of the next physics step.
    Vec3 pendingForce_{0.0f};
    Vec3 pendingTorque_{0.0f};
};

} // namespace engine

#pragma once
// Internal to engine/physics: only its own files include this.
// Inside the physics world: the Bullet objects and the records that tie them to our
// components.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class WheelCollider;
class PhysicsWorld;
class Joint;
struct BodySlot;

// A joint's frames in its two bodies' centre-of-mass frames, as Bullet's constraints take them.
struct JointFrames {
    btTransform a, b;
};

// Collision groups: who meets whom. Statics never meet statics; triggers meet what moves.
enum PhysicsGroup : int {
    kGroupDynamic = 1,
    kGroupKinematic = 2,
    kGroupStatic = 4,
    kGroupBodyTrigger = 8,
    kGroupStaticTrigger = 16,
    kGroupCast = 32,
};

// What a Bullet object's user index says its user pointer is.
enum PhysicsOwner : int { kOwnsCollider = 1, kOwnsBody = 2 };

struct ColliderSlot {
    Collider* collider = nullptr;
    unsigned serial = 0;
    BodySlot* body = nullptr;  // the rigid body it moves with, null when static
    bool trigger = false;      // as it was built
    bool askedTrigger = false; // the collider's flag when it was built
    bool shapeChanged = true;
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset{0.0f};         // shape centre in the collider object's frame
    Vec3 scale{1.0f};          // world scale the shape was built for
    Pose local;                // collider object in the body object's frame (body colliders)
    unsigned stamp = ~0u;      // transform change count at the last placement (static colliders)
    // Its own Bullet object: static colliders and triggers. Solid body colliders are children
    // of the body's compound instead.
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;
};

// Gives Bullet the kinematic body's target, blended across the sub-steps of a step.
struct KinematicMotion : btMotionState {
    btTransform from, to;
    float fraction = 1.0f;
    void getWorldTransform(btTransform& out) const override;
    void setWorldTransform(const btTransform&) override {}
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicMotion> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> solids; // in compound child order
    std::vector<ColliderSlot*> triggers;
    Pose previous, current;            // object placement after the last two steps
    unsigned stamp = ~0u;              // transform change count after our own last write
    bool kinematic = false;
    bool detects = true;               // detectCollisions as the body was added
    int depth = 0;                     // ancestors of its object, at the last write-back
    // Velocities going into the current sub-step: a collision reports the speed of the impact,
    // not what is left after the contact took it away.
    btVector3 linearBefore{0, 0, 0}, angularBefore{0, 0, 0};

    Pose objectPose() const; // from Bullet's centre-of-mass transform
};

struct BulletCore {
    explicit BulletCore(const Vec3& gravity);
    // Bullet's pools of contact manifolds and pair algorithms, filled when the world is made:
    // 4096 of each unless told (3.6 MB a world). A ride keeps a few dozen pairs in contact;
    // past the pool Bullet takes more from the heap, the same contacts either way.
    static btDefaultCollisionConstructionInfo poolSizes();
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    BulletWorld world{&dispatcher, &broadphase, &solver, &config};
};

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    PhysicsWorld& owner;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::unique_ptr<BulletCore> core;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<Handle<WheelCollider>> wheels;
    std::vector<Joint*> joints;
    std::vector<WheelCollider*> wheelPass;
    ContactEvents events;
    unsigned nextSerial = 1;
    bool blendShown = false;
    bool touchedSinceEmpty = false;

    BulletWorld& world() { return core->world; }

    // Components joining and leaving.
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    // Builds, rebuilds or re-measures a joint's constraint for the bodies live now.
    void refreshJoint(Joint& j);
    void dropConstraint(Joint& j);
    void dropConstraintsOf(const BodySlot& b);

    // Colliders belong to the nearest live rigid body on their object or above it.
    BodySlot* owningBody(const Collider& c, const Rigidbody* leaving = nullptr) const;
    void attach(ColliderSlot& s, BodySlot* body);
    void detach(ColliderSlot& s);
    void rebuildCompound(BodySlot& b);
    void placeStatic(ColliderSlot& s);
    void placeBodyTrigger(ColliderSlot& s, const btTransform& centreOfMass);
    void updateMassProperties(BodySlot& b);
    void addBodyToWorld(BodySlot& b);
    void setCentreOfMass(BodySlot& b, const Vec3& from, const Vec3& to);

    // The step.
    void syncFromScene();
    void listMoving();
    void subStep(float h, int index);
    // Holds every body to its largest angular velocity.
    void limitSpin();
    void writeBackPoses();
    void resetIfEmpty();

    ColliderSlot* slotOf(const btCollisionObject* o, int childIndex) const;
};

// A transform's placement in the frame of one of its ancestors (unscaled), with the scale
// gathered on the way.
void relativePlacement(const Transform& t, const Transform* ancestor, Pose& pose, Vec3& scale);

} // namespace engine

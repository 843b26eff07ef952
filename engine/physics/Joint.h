#pragma once
// Joints hold the rigid body on their object to another body (or to the world) with one of
// Bullet's constraints. The joint's frame sits at `anchor` in the object's own frame, with
// `axis` as its main axis and `swingAxis` as its second; it is fixed to both bodies when the
// joint first joins the world, so the pose the two bodies stand in then is the joint's rest
// pose, and every limit counts from it. Limits are degrees.
//   {"type": "ConeTwistJoint", "connectedBody": {"ref": "..", "component": "Rigidbody"},
//    "anchor": [0, 0, 0], "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
//    "twistLimit": 20, "swing1Limit": 40, "swing2Limit": 30}
//   {"type": "HingeJoint", ..., "lowerLimit": -120, "upperLimit": 0}
//   {"type": "SpringJoint", ..., "spring": 15, "damper": 1, "angularLimit": 25, "twistLimit": 0}
// The two bodies of a joint do not collide with each other unless `enableCollision` is set.
// Settings are read when the joint joins the world (activated with both bodies live).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class btTypedConstraint;
class btRigidBody;

namespace engine {

class Rigidbody;
struct PhysicsWorldImpl;
struct JointFrames;

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Handle<Rigidbody> connectedBody; // empty: held to the world
    Vec3 anchor{0.0f};
    Vec3 axis{1.0f, 0.0f, 0.0f};
    Vec3 swingAxis{0.0f, 1.0f, 0.0f};
    bool enableCollision = false;

    // The Bullet constraint while the joint takes part, for tests and tools.
    const btTypedConstraint* constraint() const { return constraint_.get(); }
    // The joint's frame in world space as each of the two bodies carries it now; the two
    // coincide while the joint holds.
    Vec3 worldAnchor() const;
    Vec3 connectedWorldAnchor() const;

protected:
    void onActivated() override;
    void onDeactivated() override;

    // Builds the constraint between the two bodies; frames are in each body's centre-of-mass
    // frame, with the joint's main axis along their x and the swing axis along their y.
    virtual std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b, const JointFrames& f) const = 0;
    // A body's centre of mass moved: the same frames, measured from the new centres.
    virtual void moveFrames(btTypedConstraint& c, const JointFrames& f) const = 0;

private:
    friend struct PhysicsWorldImpl;
    Rigidbody* ownBody() const;
    void fixFrames(); // the rest pose: the joint's frame in both objects' frames

    std::unique_ptr<btTypedConstraint> constraint_;
    const btRigidBody* builtA_ = nullptr;
    const btRigidBody* builtB_ = nullptr;
    Vec3 builtComA_{0.0f}, builtComB_{0.0f};
    bool framed_ = false;     // the rest frames below are fixed
    bool toWorld_ = false;    // fixed with no connected body; one that is lost lets go
    Quat frameRotation_{1, 0, 0, 0};
    Vec3 frameInA_{0.0f};     // the anchor in the own object's frame (scaled)
    Vec3 connectedAnchor_{0.0f};
    Quat connectedRotation_{1, 0, 0, 0}; // the joint's frame in the connected object's frame
    bool live_ = false;
};

// A ball and socket whose swing is held inside a cone and whose twist about the main axis is
// limited: shoulders, hips, neck, spine.
class ConeTwistJoint : public Joint {
public:
    float twistLimit = 20.0f;  // either way about `axis`
    float swing1Limit = 45.0f; // about `swingAxis`
    float swing2Limit = 45.0f; // about axis x swingAxis

protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b, const JointFrames& f) const override;
    void moveFrames(btTypedConstraint& c, const JointFrames& f) const override;
};

// One axis of turning, `axis`, between two angles: the turn of this body against the
// connected one, positive as a positive turn about `axis`. Elbows, knees.
class HingeJoint : public Joint {
public:
    float lowerLimit = -90.0f;
    float upperLimit = 90.0f;

protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b, const JointFrames& f) const override;
    void moveFrames(btTypedConstraint& c, const JointFrames& f) const override;
};

// A joint that keeps the anchor in place and lets the body turn against springs that pull it
// back to the rest pose: `spring` N·m/rad, `damper` N·m·s/rad, at most `angularLimit` degrees
// either way about the swing axis and the third axis, and `twistLimit` about the main axis
// (0 holds that turn fast).
class SpringJoint : public Joint {
public:
    float spring = 20.0f;
    float damper = 1.0f;
    float angularLimit = 30.0f;
    float twistLimit = 30.0f;

protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b, const JointFrames& f) const override;
    void moveFrames(btTypedConstraint& c, const JointFrames& f) const override;
};

} // namespace engine

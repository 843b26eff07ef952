#pragma once
// The animated rider on "char_anim": keeps its animator in step with the ride (lean, move
// along, foot down, reversing), holds hands and feet on the bar and pedals by IK, plays the
// stunt clips that the pedals ask for, and swaps in the rag doll at a hurdle.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class Object;
class Rigidbody;
class Transform;
} // namespace engine

namespace game {

class bicycle_code;
class controlHub;

class biker_logic_mecanim : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> myAnimator;
    int IK_rightWeight = 1;
    int IK_leftWeight = 1;
    float IK_rightLegWeight = 1.0f;
    int IK_leftLegWeight = 1;
    float bikerLeanAngle = 0.0f;
    float bikerMoveAlong = 0.0f;
    float reverseSpeed = 0.0f;
    engine::Handle<engine::Object> lookPoint;
    engine::Handle<engine::Object> camPoint;
    engine::Handle<engine::Object> IK_rightHandTarget;
    engine::Handle<engine::Object> IK_leftHandTarget;
    engine::Handle<engine::Object> IK_rightLegTarget;
    engine::Handle<engine::Object> IK_leftLegTarget;
    std::string ragDoll; // template path of the rag doll, "char_ragDoll"
    bool ragdollLaunched = false;
    engine::Handle<engine::Object> fakeCharPhysJoint;
    engine::Handle<engine::Object> bikeRideOn;
    engine::Handle<bicycle_code> bikeStatusCrashed;
    engine::Handle<engine::Object> ctrlHub;
    engine::Handle<controlHub> outsideControls;

    // The rider's bones, below the rider (and below the rag doll's root), in this order.
    static const std::array<const char*, 11> kBones;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onAnimatorIK(int layer) override;

    // Lean and move-along drift back toward 0 while nothing steers or shifts the rider.
    void bikerComeback();
    // Swaps the animated rider for the rag doll in the rider's pose, once until a restart.
    void createRagDoll();
    // Fires the animator trigger of a stunt by the name the stunt routines use:
    // "bannyhope" -> "bunnyHop", "manual", "backflip360", "rightflip180"; anything else nothing.
    void PlayA(const std::string& stunt);

    // The bike's speed as the rider reads it: km/h from its rigid body, to 0.1, halves to even.
    float bikeSpeedKmh() const;

private:
    void swayWithJoint(const engine::Object& joint);
    void followControls(const controlHub& hub, float dt);
    void backOnTheBike();
    void setLean();
    void setMoveAlong();
    void footAndReverse();
    void launchWithTheRider(engine::Object& doll);
    engine::Rigidbody* bikeBody() const;

    // How the rider was moving with the bike before the step that threw it off: the rag doll
    // flies on with it rather than with what is left after the bike struck the hurdle.
    engine::Vec3 riderVelocity_{0.0f};
    engine::Vec3 riderSpin_{0.0f};
};

} // namespace game

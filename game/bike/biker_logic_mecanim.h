#pragma once
// The animated rider on "char_anim": keeps its animator in step with the ride (lean, move
// along, foot down, reversing), holds hands and feet on the bar and pedals by IK, plays the
// stunt clips that the pedals ask for, and swaps in the rag doll at a hurdle.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
class Object;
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

    // Fires the animator trigger of a stunt by the name the stunt routines use:
    // "bannyhope" -> "bunnyHop", "manual", "backflip360", "rightflip180"; anything else nothing.
    void PlayA(const std::string& stunt);
};

} // namespace game

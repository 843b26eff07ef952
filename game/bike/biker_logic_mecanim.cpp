#include "game/bike/biker_logic_mecanim.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/controlHub.h"
#include "game/state/Constants.h"

namespace game {

using engine::Object;
using engine::Vec3;

const std::array<const char*, 11> biker_logic_mecanim::kBones = {
    "root/mixamorig:Hips",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:Neck/mixamorig:Head",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:LeftShoulder/mixamorig:LeftArm",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:LeftShoulder/mixamorig:LeftArm/mixamorig:LeftForeArm",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/mixamorig:RightArm",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/mixamorig:RightArm/mixamorig:RightForeArm",
    "root/mixamorig:Hips/mixamorig:LeftUpLeg",
    "root/mixamorig:Hips/mixamorig:LeftUpLeg/mixamorig:LeftLeg",
    "root/mixamorig:Hips/mixamorig:RightUpLeg",
    "root/mixamorig:Hips/mixamorig:RightUpLeg/mixamorig:RightLeg",
};

ENGINE_REGISTER(biker_logic_mecanim, "biker_logic_mecanim") {
    t.field(ENGINE_MEMBER(IK_rightWeight))
        .field(ENGINE_MEMBER(IK_leftWeight))
        .field(ENGINE_MEMBER(IK_rightLegWeight))
        .field(ENGINE_MEMBER(IK_leftLegWeight))
        .field(ENGINE_MEMBER(camPoint))
        .field(ENGINE_MEMBER(IK_rightHandTarget))
        .field(ENGINE_MEMBER(IK_leftHandTarget))
        .field(ENGINE_MEMBER(IK_rightLegTarget))
        .field(ENGINE_MEMBER(IK_leftLegTarget))
        .field(ENGINE_MEMBER(ragDoll))
        .field(ENGINE_MEMBER(fakeCharPhysJoint))
        .field(ENGINE_MEMBER(bikeRideOn));
    t.op(ENGINE_MEMBER(bikerComeback))
        .op(ENGINE_MEMBER(createRagDoll))
        .op(ENGINE_MEMBER(PlayA));
}

void biker_logic_mecanim::start() {
    ctrlHub = engine::Handle<Object>(scene().find("gameScenario"));
    if (Object* hub = ctrlHub.get()) outsideControls = engine::Handle<controlHub>(hub->getComponent<controlHub>());
    myAnimator = engine::Handle<engine::Animator>(object().getComponent<engine::Animator>());
    lookPoint = camPoint;
    if (Object* bike = bikeRideOn.get()) bikeStatusCrashed = engine::Handle<bicycle_code>(bike->getComponent<bicycle_code>());
    if (engine::Animator* a = myAnimator.get()) a->setLayerWeight(2, 0.0f);
}

engine::Rigidbody* biker_logic_mecanim::bikeBody() const {
    Object* bike = bikeRideOn.get();
    return bike ? bike->getComponent<engine::Rigidbody>() : nullptr;
}

float biker_logic_mecanim::bikeSpeedKmh() const {
    const engine::Rigidbody* rb = bikeBody();
    const float metres = rb ? glm::length(rb->velocity()) : 0.0f;
    return std::nearbyint(metres * 36.0f) * 0.1f;
}

void biker_logic_mecanim::setLean() {
    if (engine::Animator* a = myAnimator.get()) a->setFloat("lean", bikerLeanAngle);
}

void biker_logic_mecanim::setMoveAlong() {
    if (engine::Animator* a = myAnimator.get()) a->setFloat("moveAlong", bikerMoveAlong);
}

void biker_logic_mecanim::fixedUpdate() {
    // Going into each step the rider moves with the bike; once thrown off, that is what it keeps.
    if (Constants::hurdle) return;
    if (const engine::Rigidbody* rb = bikeBody()) {
        riderVelocity_ = rb->velocity();
        riderSpin_ = rb->angularVelocity();
    }
}

void biker_logic_mecanim::update() {
    Object* joint = fakeCharPhysJoint.get();
    if (!joint) return;
    swayWithJoint(*joint);
    if (const controlHub* hub = outsideControls.get()) {
        followControls(*hub, engine().time().deltaTime);
        if (hub->restartBike) backOnTheBike();
    }
    bikerComeback();
    // Thrown off at a hurdle.
    Object* bike = bikeRideOn.get();
    if (bike && bike->name().find("bike") != std::string::npos && Constants::hurdle && !ragdollLaunched) {
        engine().log().write("wheeeeee");
        createRagDoll();
    }
    footAndReverse();
}

// Pitch then heading from the joint; the roll stays the rider's own.
void biker_logic_mecanim::swayWithJoint(const Object& joint) {
    Vec3 e = transform().localEulerAngles();
    e.x = joint.transform().localEulerAngles().x;
    transform().setLocalEulerAngles(e);
    e = transform().localEulerAngles();
    e.y = joint.transform().localEulerAngles().y;
    transform().setLocalEulerAngles(e);
}

namespace {

// How fast (a second) the rider's lean follows the steering and the sideways weight shift,
// and how fast the rider moves along the bike with the throttle, brake and weight shift.
constexpr float kSteerLeanPerS = 8.0f;
constexpr float kShiftLeanPerS = 6.0f;
constexpr float kMoveAlongPerS = 3.0f;

// Moves `value` by up to `step` toward a control held away from 0, no further than the
// control and never past -1 or 1; true when it moved.
bool easeToward(float& value, float control, float step) {
    if (control < 0.0f && value > -1.0f) {
        value = std::max(value - step, control);
        return true;
    }
    if (control > 0.0f && value < 1.0f) {
        value = std::min(value + step, control);
        return true;
    }
    return false;
}

} // namespace

// Lean into the steering and move forward on the throttle, back on the brake; then the same
// from the rider's own weight shifts.
void biker_logic_mecanim::followControls(const controlHub& hub, float dt) {
    if (easeToward(bikerLeanAngle, hub.Horizontal, kSteerLeanPerS * dt)) setLean();
    if (easeToward(bikerMoveAlong, hub.Vertical, kMoveAlongPerS * dt)) setMoveAlong();
    if (easeToward(bikerLeanAngle, hub.HorizontalMassShift, kShiftLeanPerS * dt)) setLean();
    if (easeToward(bikerMoveAlong, hub.VerticalMassShift, kMoveAlongPerS * dt)) setMoveAlong();
}

// The rag doll goes and the rider shows again.
void biker_logic_mecanim::backOnTheBike() {
    if (Object* doll = scene().find("char_ragDoll(Clone)")) scene().destroy(*doll);
    if (engine::Transform* remy = transform().find("remy")) remy->object().setActive(true);
    ragdollLaunched = false;
}

void biker_logic_mecanim::footAndReverse() {
    engine::Animator* a = myAnimator.get();
    const controlHub* hub = outsideControls.get();
    if (!a || !hub) return;
    if (bikeSpeedKmh() > 5.0f) {
        a->setFloat("reverseSpeed", 0.0f);
        reverseSpeed = 0.0f;
        a->setLayerWeight(3, 0.0f);
        a->setLayerWeight(2, 0.0f);
        a->speed = 1.0f;
        IK_rightLegWeight = 1.0f;
        IK_leftLegWeight = 1;
        return;
    }
    if (hub->reverse) {
        a->setLayerWeight(3, 0.0f);
        a->setLayerWeight(2, 1.0f);
        IK_rightLegWeight = 0.0f;
        IK_leftLegWeight = 0;
        reverseSpeed = bicycle_code::bikeSpeed / 3.0f;
        a->setFloat("reverseSpeed", reverseSpeed);
        reverseSpeed = std::min(reverseSpeed, 1.0f);
        a->speed = reverseSpeed;
        return;
    }
    a->setFloat("reverseSpeed", 0.0f);
    reverseSpeed = 0.0f;
    const Object* bike = bikeRideOn.get();
    if (!bike) return;
    const Vec3 tilt = bike->transform().localEulerAngles();
    const bool upright = (tilt.z <= 15.0f || tilt.z >= 345.0f) && (tilt.x <= 10.0f || tilt.x >= 350.0f);
    if (upright) {
        // The right foot leaves its pedal and the foot-down pose fades in as the bike stops.
        a->setLayerWeight(3, (5.0f - bikeSpeedKmh()) / 5.0f);
        IK_rightLegWeight = 0.0f;
    }
}

void biker_logic_mecanim::bikerComeback() {
    const controlHub* hub = outsideControls.get();
    if (!hub) return;
    const float dt = engine().time().deltaTime;
    if (hub->Horizontal == 0.0f && hub->HorizontalMassShift == 0.0f) {
        if (bikerLeanAngle > 0.0f) {
            bikerLeanAngle -= 6.0f * dt;
            setLean();
        }
        if (bikerLeanAngle < 0.0f) {
            bikerLeanAngle += 6.0f * dt;
            setLean();
        }
    }
    if (hub->Vertical == 0.0f && hub->VerticalMassShift == 0.0f) {
        if (bikerMoveAlong > 0.0f) {
            bikerMoveAlong -= 2.0f * dt;
            setMoveAlong();
        }
        if (bikerMoveAlong < 0.0f) {
            bikerMoveAlong += 2.0f * dt;
            setMoveAlong();
        }
    }
}

void biker_logic_mecanim::onAnimatorIK(int) {
    engine::Animator* a = myAnimator.get();
    if (!a) return;
    auto drive = [a](engine::AvatarIKGoal goal, const Object* target, float weight) {
        if (!target) return;
        a->setIKPositionWeight(goal, weight);
        a->setIKRotationWeight(goal, weight);
        a->setIKPosition(goal, target->transform().position());
        a->setIKRotation(goal, target->transform().rotation());
    };
    drive(engine::AvatarIKGoal::RightHand, IK_rightHandTarget.get(), static_cast<float>(IK_rightWeight));
    drive(engine::AvatarIKGoal::LeftHand, IK_leftHandTarget.get(), static_cast<float>(IK_leftWeight));
    drive(engine::AvatarIKGoal::RightFoot, IK_rightLegTarget.get(), IK_rightLegWeight);
    drive(engine::AvatarIKGoal::LeftFoot, IK_leftLegTarget.get(), static_cast<float>(IK_leftLegWeight));
    if (const Object* look = lookPoint.get()) {
        a->setLookAtPosition(look->transform().position());
        a->setLookAtWeight(0.35f);
    }
}

void biker_logic_mecanim::createRagDoll() {
    if (ragdollLaunched) return;
    // The rider's pose, bone by bone; a bone the figure lacks is left as the rag doll has it.
    std::array<engine::Quat, kBones.size()> pose;
    std::array<bool, kBones.size()> found{};
    for (size_t i = 0; i < kBones.size(); ++i)
        if (const engine::Transform* bone = transform().find(kBones[i])) {
            pose[i] = bone->localRotation();
            found[i] = true;
        }
    if (engine::Transform* remy = transform().find("remy")) remy->object().setActive(false);
    Object* doll = ragDoll.empty() ? nullptr : engine().instantiate(ragDoll, transform().position(), transform().rotation());
    if (doll) {
        for (size_t i = 0; i < kBones.size(); ++i)
            if (engine::Transform* bone = doll->transform().find(kBones[i]); bone && found[i]) bone->setLocalRotation(pose[i]);
        launchWithTheRider(*doll);
    }
    ragdollLaunched = true;
    Object* bike = bikeRideOn.get();
    if (bike && bike->name().find("bike") != std::string::npos && Constants::hurdle) {
        if (bicycle_code* code = bikeStatusCrashed.get()) code->crashed = true;
        if (engine::Rigidbody* rb = bikeBody()) rb->setCenterOfMass(Vec3(0.0f, -0.2f, 0.0f));
    }
}

// Every limb of the rag doll starts with the velocity its place had on the bike, so the rider
// flies on with the bike's momentum instead of dropping where it sat. The rag doll does not
// meet the bike it fell from: it starts astride the frame, and the wheels would stand on it.
void biker_logic_mecanim::launchWithTheRider(Object& doll) {
    std::vector<engine::Rigidbody*> limbs;
    doll.getComponentsInChildren(limbs);
    engine::PhysicsWorld& physics = engine().physics();
    engine::Rigidbody* bike = bikeBody();
    if (!bike) return;
    const Vec3 centre = bike->worldCenterOfMass();
    for (engine::Rigidbody* limb : limbs) {
        const Vec3 at = limb->transform().position();
        limb->setVelocity(riderVelocity_ + glm::cross(riderSpin_, at - centre));
        limb->setAngularVelocity(riderSpin_);
        physics.ignoreCollision(*limb, *bike);
    }
}

void biker_logic_mecanim::PlayA(const std::string& stunt) {
    engine::Animator* animator = myAnimator.get();
    if (!animator) return;
    if (stunt == "bannyhope") animator->setTrigger("bunnyHop");
    if (stunt == "manual") animator->setTrigger("manual");
    if (stunt == "backflip360") animator->setTrigger("backflip360");
    if (stunt == "rightflip180") animator->setTrigger("rightflip180");
}

} // namespace game

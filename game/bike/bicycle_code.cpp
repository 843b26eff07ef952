#include "game/bike/bicycle_code.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Gui.h"
#include "engine/core/Translation.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

using engine::Object;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using engine::WheelCollider;

float bicycle_code::bikeSpeed = 0.0f;
bool bicycle_code::isReverseOn = false;
bool bicycle_code::readoutOnHud = false;

ENGINE_REGISTER(bicycle_code, "bicycle_code") {
    t.field(ENGINE_MEMBER(coll_frontWheel))
        .field(ENGINE_MEMBER(coll_rearWheel))
        .field(ENGINE_MEMBER(meshFrontWheel))
        .field(ENGINE_MEMBER(meshRearWheel))
        .field(ENGINE_MEMBER(crashed))
        .field(ENGINE_MEMBER(CoM))
        .field(ENGINE_MEMBER(normalCoM))
        .field(ENGINE_MEMBER(rearPendulumn))
        .field(ENGINE_MEMBER(steeringWheel))
        .field(ENGINE_MEMBER(suspensionFront_down))
        .field(ENGINE_MEMBER(wheelbarRestrictCurve))
        .field(ENGINE_MEMBER(frontBrakePower))
        .field(ENGINE_MEMBER(LegsPower))
        .field(ENGINE_MEMBER(airRes))
        .field(ENGINE_MEMBER(speedUpgradeGain))
        .field(ENGINE_MEMBER(wheelieAngle))
        .field(ENGINE_MEMBER(wheelieLiftRate))
        .field(ENGINE_MEMBER(wheelieResponse))
        .field(ENGINE_MEMBER(wheelieBalance))
        .field(ENGINE_MEMBER(wheelieMinSpeed));
    t.op(ENGINE_MEMBER(setspeed)).op(ENGINE_MEMBER(RearSuspensionRestoration));
}

[[maybe_unused]] static const bool bikeSpeedReadout =
    addReadout("bikeSpeed", [](engine::Engine&) { return nlohmann::json(bicycle_code::bikeSpeed); });

namespace {
// The wheel colours: black rolling, green driven, red braking; the "REAR" label grey or red.
const Vec4 kBlack(0, 0, 0, 1);
const Vec4 kGreen(0, 1, 0, 1);
const Vec4 kRed(1, 0, 0, 1);
const Vec4 kGrey(0.5f, 0.5f, 0.5f, 1);

// Set-up: the editor's brake value is scaled up, and each bought brake level adds to it.
constexpr float kEditorBrakeScale = 30.0f;
constexpr float kBrakePowerPerUpgradeLevel = 1000.0f;
// The rear wheel mesh sits a quarter of the suspension travel lower, and its collider a
// twentieth of its own height lower, than the model has them.
constexpr float kRearMeshDropShareOfTravel = 0.25f;
constexpr float kRearColliderDropDivisor = 20.0f;

// Swing arm and fork.
constexpr float kSwingArmDegPerM = 100.0f; // swing arm pitch per metre of rear wheel height
constexpr float kSwingArmRestDeg = 8.0f;
constexpr float kForkBelowWheelM = 0.15f;  // lower fork leg below the front wheel's centre
constexpr float kForkRestDepthM = 0.4f;
constexpr float kForkRisePerWheelBack = 5.0f; // the front wheel moves back a fifth of the fork's rise

// Drag and the published speed.
constexpr float kDragSpeedMPerS = 210.0f;       // speed at which the drag equals airRes
constexpr float kAngularDragAtRest = 7.0f;
constexpr float kAngularDragSpeedMPerS = 20.0f; // each this many m/s add one to the angular drag
constexpr float kKmhPerMPerS = 3.6f;
constexpr float kTenthsPerKmh = 10.0f;
constexpr float kKmhPerTenth = 0.1f;
constexpr float kLeastForcePointM = 0.001f;       // the front tyre's push never reaches the axle
constexpr float kForcePointKmhPerM = 1000.0f;     // km/h that lower the push point by a metre

// Drive.
constexpr float kReverseFadePerKmh = 50.0f;   // N·m of backward torque lost per km/h of speed
constexpr float kReversePowerShare = 0.5f;    // of the leg power, backwards at rest
constexpr float kFullPowerThrottle = 0.9f;    // throttle above which the rider stands on the pedals
constexpr float kFullPowerBoost = 1.2f;       // of the leg power
constexpr float kFullPowerAngularDrag = 20.0f;
constexpr float kFullPowerMassBackM = 1.38f;  // centre of mass back by this, less the wheelbase share
constexpr float kFullPowerWheelbaseShare = 1.4f; // wheelbase divided by this comes off kFullPowerMassBackM
constexpr float kFullPowerRearSpringNPerM = 200000.0f;

// Rear brake and grip (a grip of 1 is the tyre's whole sideways friction).
constexpr float kRearBrakeShare = 0.5f;           // of frontBrakePower
constexpr float kNoseUpFromDeg = 180.0f;          // local pitch strictly between these two:
constexpr float kNoseUpToDeg = 350.0f;            //   nose up by more than 10 degrees
constexpr float kBrakingForcePointM = 0.25f;
constexpr float kGripLossPerStep = 0.025f;        // at rest; less the faster the bike goes
constexpr float kGripLossFadeKmh = 10000.0f;      // each km/h takes 1/this off a step's loss
constexpr float kBrakingGrip = 0.9f;              // the braking tyre's grip before any loss
constexpr float kGripLossCapFadeKmh = 300.0f;     // each km/h takes 1/this off the greatest loss
constexpr float kBrakeMassForwardPerStepM = 0.05f;
constexpr float kBrakeMassForwardMostM = 0.5f;
constexpr float kGripRecoveryPerStep = 0.05f;
constexpr float kFullGrip = 1.0f;

// Steering and weight shift.
constexpr float kSteerBiasDeg = 10.0f;   // added toward the requested side
constexpr float kMassShiftPerM = 12.5f;  // control units per metre of forward shift
constexpr float kSideShiftPerM = 40.0f;  // control units per metre of sideways shift

// Restart.
const Vec3 kFullRestartPosition(0.0f, 1.0f, -11.0f);
constexpr float kRestartLiftM = 0.1f;

// Wheelie: a bike whose up axis points this low (leaning 60 degrees or more) is lying down.
constexpr float kLyingDownUpY = 0.5f;
} // namespace

// The speed and the reverse flag are shared by the whole game, not by this bike: a new ride's
// bike stands still, whatever the last ride's bike was doing when that ride ended.
void bicycle_code::awake() {
    bikeSpeed = 0.0f;
    isReverseOn = false;
}

void bicycle_code::start() {
    bikeSpeed = 0.0f; // a new bike stands still, whatever the last ride ended at
    WheelCollider* front = coll_frontWheel.get();
    WheelCollider* rear = coll_rearWheel.get();
    rearPend = static_cast<bool>(rearPendulumn);
    if (front) frontWheelAPD = front->forceAppPointDistance;

    ctrlHub = scene().find("gameScenario");
    outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;
    pedals = scene().find("bicycle_pedals");
    linkToStunt = pedals ? pedals->getComponent<pedalControls>() : nullptr;

    body_ = object().getComponent<engine::Rigidbody>();
    if (engine::Rigidbody* rb = body_.get()) {
        const Vec3 inertia = rb->inertiaTensor();
        applyMarker();
        rb->setInertiaTensor(inertia);
        rb->interpolate = true;
    }
    paintWheel(meshFrontWheel.get(), kBlack);
    paintWheel(meshRearWheel.get(), kBlack);

    frontBrakePower *= kEditorBrakeScale;
    if (rear) normalRearSuspSpring = static_cast<int>(rear->suspensionSpring.spring);
    if (front && rear) baseDistance = front->transform().localPosition().z - rear->transform().localPosition().z;
    if (Object* mesh = meshRearWheel.get(); mesh && rear) {
        Vec3 p = mesh->transform().localPosition();
        p.y -= rear->suspensionDistance * kRearMeshDropShareOfTravel;
        mesh->transform().setLocalPosition(p);
    }
    if (rear) {
        Vec3 p = rear->transform().localPosition();
        p.y -= p.y / kRearColliderDropDivisor;
        rear->transform().setLocalPosition(p);
    }
    setspeed();
}

void bicycle_code::setspeed() {
    engine::SettingsStore& settings = engine().settings();
    frontBrakePower += kBrakePowerPerUpgradeLevel * settings.getFloat(keys::brakebike(Constants::currentcar));
    speedFactor_ = 1.0f + speedUpgradeGain * settings.getFloat(keys::speedbike(Constants::currentcar));
    if (WheelCollider* rear = coll_rearWheel.get()) {
        if (baseDriveDamping_ < 0.0f) baseDriveDamping_ = rear->driveDampingRate;
        rear->driveDampingRate = baseDriveDamping_ / speedFactor_;
    }
}

void bicycle_code::RearSuspensionRestoration() {
    if (WheelCollider* rear = coll_rearWheel.get()) rear->suspensionSpring.spring = static_cast<float>(normalRearSuspSpring);
}

void bicycle_code::applyMarker() {
    engine::Rigidbody* rb = body_.get();
    if (rb && CoM) rb->setCenterOfMass(CoM->localPosition());
}

// The drive and brake colours light the wheel's hub band where it has one: on the whole tyre
// they read as a rendering fault.
void bicycle_code::paintWheel(Object* mesh, const Vec4& colour) {
    if (!mesh) return;
    engine::Transform* band = mesh->transform().find("drive_band");
    Object& lit = band ? band->object() : *mesh;
    if (auto* r = lit.getComponent<engine::MeshRenderer>()) r->material().color = colour;
}

bool bicycle_code::stuntIsOn() const {
    const pedalControls* p = linkToStunt.get();
    return p && p->stuntIsOn;
}

void bicycle_code::placeHandlebar() {
    Transform* bar = steeringWheel.get();
    WheelCollider* front = coll_frontWheel.get();
    if (!bar || !front) return;
    const engine::Quat q = front->transform().rotation();
    bar->setRotation(q * engine::eulerToQuat(Vec3(0.0f, front->steerAngle, q.z)));
}

void bicycle_code::ApplyLocalPositionToVisuals(WheelCollider& collider) {
    Transform& ct = collider.transform();
    if (ct.childCount() == 0) return;
    Transform& visible = *ct.child(0);
    const Vec3 centre = ct.transformPoint(collider.center);
    const Vec3 up = ct.up();
    const bool isFront = collider.object().name() == "coll_front_wheel";
    if (rearPend || collider.object().name() != "coll_rear_wheel") {
        engine::RaycastHit hit;
        // The bike's own colliders are not ground for its wheels.
        if (engine().physics().raycast(centre, -up, collider.suspensionDistance + collider.radius, hit, body_.get())) {
            visible.setPosition(hit.point + up * collider.radius);
            if (isFront) isFrontWheelInAir = false;
        } else {
            visible.setPosition(centre - up * collider.suspensionDistance);
            if (isFront) isFrontWheelInAir = true;
        }
    }
    const Vec3 e = visible.localEulerAngles();
    visible.setLocalEulerAngles(Vec3(e.x, collider.steerAngle - e.z, e.z));
    visible.rotate(Vec3(collider.rpm() / 60.0f * 360.0f * engine::Time::fixedDeltaTime, 0.0f, 0.0f));
}

// The physics step, in the order the bike needs it: the visible wheels first (the in-air test
// reads them), then what the controls ask, the bike's own motion, and the restart last.
void bicycle_code::fixedUpdate() {
    WheelCollider* front = coll_frontWheel.get();
    WheelCollider* rear = coll_rearWheel.get();
    engine::Rigidbody* rb = body_.get();
    controlHub* hub = outsideControls.get();
    if (!front || !rear || !rb || !hub || !CoM) return;

    ApplyLocalPositionToVisuals(*front);
    ApplyLocalPositionToVisuals(*rear);
    takeControls(*hub);
    followSuspension();
    paintWheel(meshFrontWheel.get(), kBlack);
    paintWheel(meshRearWheel.get(), kBlack);
    updateDragAndSpeed(*rb, *front);
    drive(*hub, *rb, *front, *rear);
    if (Constants::wheeling) wheelie(*rb, *rear);
    rearBrake(*hub, *front, *rear);
    steer(*hub, *front);
    shiftWeight(*hub);
    settleWhenIdle(*hub, *front, *rear);
    if (hub->restartBike) restart(*hub, *rb, *front, *rear);
}

template <class Change>
void bicycle_code::moveMarker(Change&& change) {
    Transform& marker = *CoM;
    Vec3 p = marker.localPosition();
    change(p);
    marker.setLocalPosition(p);
}

// The leg power comes from the controls every step; the speed kept for the bridge is the one
// published in the step before.
void bicycle_code::takeControls(const controlHub& hub) {
    LegsPower = Constants::bikespeed;
    isReverseOn = hub.reverse;
    Constants::orignalspeed = static_cast<int>(bikeSpeed);
}

// The swing arm pitches with the rear wheel's height; the fork's lower leg follows the front
// wheel, which moves back as the fork rises.
void bicycle_code::followSuspension() {
    Object* frontMesh = meshFrontWheel.get();
    Object* rearMesh = meshRearWheel.get();
    if (rearPend && rearMesh) {
        Vec3 e = rearPendulumn->localEulerAngles();
        e.x = rearMesh->transform().localPosition().y * kSwingArmDegPerM - kSwingArmRestDeg;
        rearPendulumn->setLocalEulerAngles(e);
    }
    if (Transform* fork = suspensionFront_down.get(); fork && frontMesh) {
        Vec3 p = fork->localPosition();
        p.y = frontMesh->transform().localPosition().y - kForkBelowWheelM;
        fork->setLocalPosition(p);
        Vec3 w = frontMesh->transform().localPosition();
        w.z += (p.y + kForkRestDepthM) / -kForkRisePerWheelBack;
        frontMesh->transform().setLocalPosition(w);
    }
}

// Air and turning drag grow with speed; the published speed is rounded to a tenth of a km/h,
// and the front tyre's push moves down toward the road as it rises.
void bicycle_code::updateDragAndSpeed(engine::Rigidbody& rb, WheelCollider& front) {
    const float speed = glm::length(rb.velocity());
    if (!crashed) {
        // The speed upgrade lowers the air resistance: the top speed rises, the pull stays
        // within what the rear tyre grips.
        rb.drag = speed / kDragSpeedMPerS * airRes / speedFactor_;
        rb.angularDrag = kAngularDragAtRest + speed / kAngularDragSpeedMPerS;
    }
    // Halves to even, as the default rounding does.
    bikeSpeed = std::nearbyint(speed * kKmhPerMPerS * kTenthsPerKmh) * kKmhPerTenth;
    front.forceAppPointDistance = std::max(kLeastForcePointM, frontWheelAPD - bikeSpeed / kForcePointKmhPerM);
}

// Throttle forwards or backwards, and the full-power stand on the pedals past nine tenths.
void bicycle_code::drive(const controlHub& hub, engine::Rigidbody& rb, WheelCollider& front, WheelCollider& rear) {
    Object* rearMesh = meshRearWheel.get();
    const float vertical = hub.Vertical;
    if (!crashed && vertical > 0.0f && !hub.reverse) {
        front.brakeTorque = 0.0f;
        rear.motorTorque = LegsPower * vertical;
        paintWheel(rearMesh, kGreen);
        moveMarker([&](Vec3& p) { p.z = tmpMassShift; p.y = normalCoM; });
        applyMarker();
    }
    if (!crashed && vertical > 0.0f && hub.reverse) {
        // Backwards, weakening as the bike gains speed and gone at 4 km/h. Never forwards: the
        // formula turns positive above that speed, which would push a bike that is still
        // rolling on against the rider's brake.
        rear.motorTorque = std::min(0.0f, bikeSpeed * kReverseFadePerKmh - kReversePowerShare * LegsPower * vertical);
        paintWheel(rearMesh, kGreen);
        moveMarker([&](Vec3& p) { p.z = tmpMassShift; p.y = normalCoM; });
        applyMarker();
    }
    if (!crashed && vertical > kFullPowerThrottle && !hub.reverse) {
        front.brakeTorque = 0.0f;
        rear.motorTorque = LegsPower * kFullPowerBoost;
        paintWheel(rearMesh, kGreen);
        rb.angularDrag = kFullPowerAngularDrag;
        moveMarker([&](Vec3& p) { p.z = tmpMassShift - (kFullPowerMassBackM - baseDistance / kFullPowerWheelbaseShare); });
        rear.suspensionSpring.spring = kFullPowerRearSpringNPerM;
    } else {
        RearSuspensionRestoration();
    }
}

// The rear brake bites at half the brake power and the rear tyre loses grip step by step, the
// faster the bike the less; let go and the grip comes back.
void bicycle_code::rearBrake(const controlHub& hub, WheelCollider& front, WheelCollider& rear) {
    if (!crashed && hub.rearBrakeOn) {
        rear.brakeTorque = frontBrakePower * kRearBrakeShare;
        const float pitch = transform().localEulerAngles().x;
        if (pitch > kNoseUpFromDeg && pitch < kNoseUpToDeg) moveMarker([&](Vec3& p) { p.z = tmpMassShift; });
        front.forceAppPointDistance = kBrakingForcePointM;
        stiffPowerGain += kGripLossPerStep - bikeSpeed / kGripLossFadeKmh;
        stiffPowerGain = std::min(stiffPowerGain, kBrakingGrip - bikeSpeed / kGripLossCapFadeKmh);
        moveMarker([&](Vec3& p) { p.z = std::min(p.z + kBrakeMassForwardPerStepM, kBrakeMassForwardMostM); });
        rear.sidewaysFriction.stiffness = kBrakingGrip - stiffPowerGain;
        paintWheel(meshRearWheel.get(), kRed);
    } else {
        rear.brakeTorque = 0.0f;
        stiffPowerGain = std::max(0.0f, stiffPowerGain - kGripRecoveryPerStep);
        rear.sidewaysFriction.stiffness = kFullGrip - stiffPowerGain;
        front.sidewaysFriction.stiffness = kFullGrip - stiffPowerGain;
    }
}

// The steering lock narrows with speed along the curve; with no steering the wheel straightens.
void bicycle_code::steer(const controlHub& hub, WheelCollider& front) {
    tempMaxWheelAngle = wheelbarRestrictCurve.evaluate(bikeSpeed);
    if (!crashed && hub.Horizontal != 0.0f) {
        front.steerAngle = tempMaxWheelAngle * hub.Horizontal + (Constants::steerright ? kSteerBiasDeg : -kSteerBiasDeg);
        placeHandlebar();
    } else {
        placeHandlebar();
        front.steerAngle = 0.0f;
    }
}

// The rider's weight, forward and back or to the sides, moves the centre of mass.
void bicycle_code::shiftWeight(const controlHub& hub) {
    if (hub.VerticalMassShift != 0.0f) {
        tmpMassShift = hub.VerticalMassShift / kMassShiftPerM;
        moveMarker([&](Vec3& p) { p.z = tmpMassShift; });
        applyMarker();
    }
    if (hub.HorizontalMassShift != 0.0f) {
        moveMarker([&](Vec3& p) { p.x = hub.HorizontalMassShift / kSideShiftPerM; });
        applyMarker();
    }
}

// Coasting (or braking with the front wheel off the ground) lets go of every torque; with no
// control held the centre of mass comes back under the rider.
void bicycle_code::settleWhenIdle(const controlHub& hub, WheelCollider& front, WheelCollider& rear) {
    const float vertical = hub.Vertical;
    const bool stunt = stuntIsOn();
    if ((!crashed && vertical == 0.0f && !hub.rearBrakeOn && !stunt) || (vertical < 0.0f && isFrontWheelInAir)) {
        moveMarker([&](Vec3& p) { p.y = normalCoM; p.z = tmpMassShift; });
        front.motorTorque = rear.motorTorque = 0.0f;
        front.brakeTorque = rear.brakeTorque = 0.0f;
        applyMarker();
    }
    if (hub.VerticalMassShift == 0.0f && vertical >= 0.0f && vertical <= kFullPowerThrottle && !hub.rearBrakeOn && !stunt) {
        moveMarker([&](Vec3& p) { p.z = 0.0f; });
        tmpMassShift = 0.0f;
    }
    if (hub.HorizontalMassShift == 0.0f && vertical <= 0.0f && !hub.rearBrakeOn) moveMarker([&](Vec3& p) { p.x = 0.0f; });
}

// Upright where it stands (or at the course's start on a full restart), still, and no longer
// crashed; repeated every step the controls hold it.
void bicycle_code::restart(const controlHub& hub, engine::Rigidbody& rb, WheelCollider& front, WheelCollider& rear) {
    if (hub.fullRestartBike) transform().setPositionAndRotation(kFullRestartPosition, engine::Quat(1, 0, 0, 0));
    crashed = false;
    transform().setPosition(transform().position() + Vec3(0.0f, kRestartLiftM, 0.0f));
    transform().setRotation(engine::eulerToQuat(Vec3(0.0f, transform().localEulerAngles().y, 0.0f)));
    rb.setVelocity(Vec3(0.0f));
    rb.setAngularVelocity(Vec3(0.0f));
    moveMarker([&](Vec3& p) { p = Vec3(0.0f, normalCoM, 0.0f); });
    front.motorTorque = rear.motorTorque = 0.0f;
    front.brakeTorque = rear.brakeTorque = 0.0f;
    applyMarker();
}

// The rider pulls the front up and holds it: the bike turns nose up about the rear tyre's
// contact toward wheelieAngle, at most wheelieLiftRate degrees a second, and stays there while
// the control is held. Nothing pushes it further, so it never goes over backwards; let go (or
// slow below wheelieMinSpeed) and its own weight brings the front wheel back down.
void bicycle_code::wheelie(engine::Rigidbody& rb, WheelCollider& rear) {
    engine::WheelHit contact;
    if (crashed || bikeSpeed < wheelieMinSpeed || !rear.getGroundHit(contact)) return;
    const engine::Quat q = rb.rotation();
    if ((q * Vec3(0, 1, 0)).y < kLyingDownUpY) return; // nothing to lift
    const Vec3 right = q * Vec3(1, 0, 0);
    const float pitch = std::asin(std::clamp((q * Vec3(0, 0, 1)).y, -1.0f, 1.0f)) * engine::kRadToDeg;
    const float rate = std::clamp((wheelieAngle - pitch) * wheelieResponse, -wheelieLiftRate, wheelieLiftRate);
    const Vec3 spin = rb.angularVelocity();
    // Nose up is a negative turn about the bike's own x axis.
    Vec3 change = -right * (glm::dot(spin, right) + rate * engine::kDegToRad);
    // Leaning right (the right axis dipping) is undone by a positive turn about the forward axis.
    const Vec3 forward = q * Vec3(0, 0, 1);
    const float lean = std::asin(std::clamp(-right.y, -1.0f, 1.0f));
    change += forward * (lean * wheelieBalance - glm::dot(spin, forward));
    rb.setAngularVelocity(spin + change);
    rb.setVelocity(rb.velocity() + glm::cross(change, rb.worldCenterOfMass() - contact.point));
}

void bicycle_code::onGUI(engine::Gui& gui) {
    if (readoutOnHud) return;
    const float w = static_cast<float>(gui.screenWidth());
    const float h = static_cast<float>(gui.screenHeight());
    gui.setColor(kBlack);
    gui.label(w * 0.875f, h * 0.9f, 120.0f, 80.0f, engine::fmt::whole(bikeSpeed), 40);
    gui.setColor(isReverseOn ? kRed : kGrey);
    gui.label(w * 0.885f, h * 0.96f, 60.0f, 40.0f, engine::tr("REAR"), 14);
}

} // namespace game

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
const Vec4 kBlack(0, 0, 0, 1);
const Vec4 kGreen(0, 1, 0, 1);
const Vec4 kRed(1, 0, 0, 1);
const Vec4 kGrey(0.5f, 0.5f, 0.5f, 1);
} // namespace

void bicycle_code::start() {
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

    frontBrakePower *= 30.0f;
    if (rear) normalRearSuspSpring = static_cast<int>(rear->suspensionSpring.spring);
    if (front && rear) baseDistance = front->transform().localPosition().z - rear->transform().localPosition().z;
    if (Object* mesh = meshRearWheel.get(); mesh && rear) {
        Vec3 p = mesh->transform().localPosition();
        p.y -= rear->suspensionDistance * 0.25f;
        mesh->transform().setLocalPosition(p);
    }
    if (rear) {
        Vec3 p = rear->transform().localPosition();
        p.y -= p.y / 20.0f;
        rear->transform().setLocalPosition(p);
    }
    setspeed();
}

void bicycle_code::setspeed() {
    engine::SettingsStore& settings = engine().settings();
    frontBrakePower += 1000.0f * settings.getFloat(keys::brakebike(Constants::currentcar));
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

void bicycle_code::fixedUpdate() {
    WheelCollider* front = coll_frontWheel.get();
    WheelCollider* rear = coll_rearWheel.get();
    engine::Rigidbody* rb = body_.get();
    controlHub* hub = outsideControls.get();
    if (!front || !rear || !rb || !hub || !CoM) return;
    Transform& marker = *CoM;
    auto setMarker = [&](auto&& change) {
        Vec3 p = marker.localPosition();
        change(p);
        marker.setLocalPosition(p);
    };
    Object* frontMesh = meshFrontWheel.get();
    Object* rearMesh = meshRearWheel.get();

    ApplyLocalPositionToVisuals(*front);
    ApplyLocalPositionToVisuals(*rear);
    LegsPower = Constants::bikespeed;
    isReverseOn = hub->reverse;
    Constants::orignalspeed = static_cast<int>(bikeSpeed);
    if (rearPend && rearMesh) {
        Vec3 e = rearPendulumn->localEulerAngles();
        e.x = rearMesh->transform().localPosition().y * 100.0f - 8.0f;
        rearPendulumn->setLocalEulerAngles(e);
    }
    if (Transform* fork = suspensionFront_down.get(); fork && frontMesh) {
        Vec3 p = fork->localPosition();
        p.y = frontMesh->transform().localPosition().y - 0.15f;
        fork->setLocalPosition(p);
        Vec3 w = frontMesh->transform().localPosition();
        w.z += (p.y + 0.4f) / -5.0f;
        frontMesh->transform().setLocalPosition(w);
    }
    paintWheel(frontMesh, kBlack);
    paintWheel(rearMesh, kBlack);

    const float speed = glm::length(rb->velocity());
    if (!crashed) {
        // The speed upgrade lowers the air resistance: the top speed rises, the pull stays
        // within what the rear tyre grips.
        rb->drag = speed / 210.0f * airRes / speedFactor_;
        rb->angularDrag = 7.0f + speed / 20.0f;
    }
    // Halves to even, as the default rounding does.
    bikeSpeed = std::nearbyint(speed * 3.6f * 10.0f) * 0.1f;
    front->forceAppPointDistance = std::max(0.001f, frontWheelAPD - bikeSpeed / 1000.0f);

    const float vertical = hub->Vertical;
    if (!crashed && vertical > 0.0f && !hub->reverse) {
        front->brakeTorque = 0.0f;
        rear->motorTorque = LegsPower * vertical;
        paintWheel(rearMesh, kGreen);
        setMarker([&](Vec3& p) { p.z = tmpMassShift; p.y = normalCoM; });
        applyMarker();
    }
    if (!crashed && vertical > 0.0f && hub->reverse) {
        // Backwards, weakening as the bike gains speed and gone at 4 km/h. Never forwards: the
        // formula turns positive above that speed, which would push a bike that is still
        // rolling on against the rider's brake.
        rear->motorTorque = std::min(0.0f, bikeSpeed * 50.0f - 0.5f * LegsPower * vertical);
        paintWheel(rearMesh, kGreen);
        setMarker([&](Vec3& p) { p.z = tmpMassShift; p.y = normalCoM; });
        applyMarker();
    }
    if (!crashed && vertical > 0.9f && !hub->reverse) {
        front->brakeTorque = 0.0f;
        rear->motorTorque = LegsPower * 1.2f;
        paintWheel(rearMesh, kGreen);
        rb->angularDrag = 20.0f;
        setMarker([&](Vec3& p) { p.z = tmpMassShift - (1.38f - baseDistance / 1.4f); });
        rear->suspensionSpring.spring = 200000.0f;
    } else {
        RearSuspensionRestoration();
    }
    if (Constants::wheeling) wheelie(*rb, *rear);

    if (!crashed && hub->rearBrakeOn) {
        rear->brakeTorque = frontBrakePower * 0.5f;
        const float pitch = transform().localEulerAngles().x;
        if (pitch > 180.0f && pitch < 350.0f) setMarker([&](Vec3& p) { p.z = tmpMassShift; });
        front->forceAppPointDistance = 0.25f;
        stiffPowerGain += 0.025f - bikeSpeed / 10000.0f;
        stiffPowerGain = std::min(stiffPowerGain, 0.9f - bikeSpeed / 300.0f);
        setMarker([&](Vec3& p) { p.z = std::min(p.z + 0.05f, 0.5f); });
        rear->sidewaysFriction.stiffness = 0.9f - stiffPowerGain;
        paintWheel(rearMesh, kRed);
    } else {
        rear->brakeTorque = 0.0f;
        stiffPowerGain = std::max(0.0f, stiffPowerGain - 0.05f);
        rear->sidewaysFriction.stiffness = 1.0f - stiffPowerGain;
        front->sidewaysFriction.stiffness = 1.0f - stiffPowerGain;
    }

    tempMaxWheelAngle = wheelbarRestrictCurve.evaluate(bikeSpeed);
    if (!crashed && hub->Horizontal != 0.0f) {
        front->steerAngle = tempMaxWheelAngle * hub->Horizontal + (Constants::steerright ? 10.0f : -10.0f);
        placeHandlebar();
    } else {
        placeHandlebar();
        front->steerAngle = 0.0f;
    }

    if (hub->VerticalMassShift != 0.0f) {
        tmpMassShift = hub->VerticalMassShift / 12.5f;
        setMarker([&](Vec3& p) { p.z = tmpMassShift; });
        applyMarker();
    }
    if (hub->HorizontalMassShift != 0.0f) {
        setMarker([&](Vec3& p) { p.x = hub->HorizontalMassShift / 40.0f; });
        applyMarker();
    }

    const bool stunt = stuntIsOn();
    if ((!crashed && vertical == 0.0f && !hub->rearBrakeOn && !stunt) || (vertical < 0.0f && isFrontWheelInAir)) {
        setMarker([&](Vec3& p) { p.y = normalCoM; p.z = tmpMassShift; });
        front->motorTorque = rear->motorTorque = 0.0f;
        front->brakeTorque = rear->brakeTorque = 0.0f;
        applyMarker();
    }
    if (hub->VerticalMassShift == 0.0f && vertical >= 0.0f && vertical <= 0.9f && !hub->rearBrakeOn && !stunt) {
        setMarker([&](Vec3& p) { p.z = 0.0f; });
        tmpMassShift = 0.0f;
    }
    if (hub->HorizontalMassShift == 0.0f && vertical <= 0.0f && !hub->rearBrakeOn) setMarker([&](Vec3& p) { p.x = 0.0f; });

    if (hub->restartBike) {
        if (hub->fullRestartBike) transform().setPositionAndRotation(Vec3(0.0f, 1.0f, -11.0f), engine::Quat(1, 0, 0, 0));
        crashed = false;
        transform().setPosition(transform().position() + Vec3(0.0f, 0.1f, 0.0f));
        transform().setRotation(engine::eulerToQuat(Vec3(0.0f, transform().localEulerAngles().y, 0.0f)));
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
        setMarker([&](Vec3& p) { p = Vec3(0.0f, normalCoM, 0.0f); });
        front->motorTorque = rear->motorTorque = 0.0f;
        front->brakeTorque = rear->brakeTorque = 0.0f;
        applyMarker();
    }
}

// The rider pulls the front up and holds it: the bike turns nose up about the rear tyre's
// contact toward wheelieAngle, at most wheelieLiftRate degrees a second, and stays there while
// the control is held. Nothing pushes it further, so it never goes over backwards; let go (or
// slow below wheelieMinSpeed) and its own weight brings the front wheel back down.
void bicycle_code::wheelie(engine::Rigidbody& rb, WheelCollider& rear) {
    engine::WheelHit contact;
    if (crashed || bikeSpeed < wheelieMinSpeed || !rear.getGroundHit(contact)) return;
    const engine::Quat q = rb.rotation();
    if ((q * Vec3(0, 1, 0)).y < 0.5f) return; // lying down: nothing to lift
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

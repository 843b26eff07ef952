/*
 * Turns the control hub's throttle and steering into crank, pedal and rider motion on the physics
 * step, and key presses into stunts on the frame. start() looks up the hub and the rider; without
 * a hub the physics step does nothing, while stunts still run. The stunt routines send fixed
 * numbers through the push and twist helpers, which scale them to the body on stuntBike. The two
 * halves share the CoM marker, swung in x by pedalling and levelled in y by the turn and the back
 * flip.
 */
#include "game/bike/pedalControls.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TypeRegistry.h"
#include "engine/kits/InputKit.h"
#include "engine/physics/Rigidbody.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/biker_logic_mecanim.h"
#include "game/bike/controlHub.h"
#include "game/input/ControlBindings.h"
#include "game/state/GameReadouts.h"

namespace game {

using engine::Object;
using engine::Vec3;
using engine::WaitSeconds;

// Registers what has to be set from outside. The links that start() finds by name and the private
// inStunt flag are left out.
ENGINE_REGISTER(pedalControls, "pedalControls") {
    t.field(ENGINE_MEMBER(pedalLeft))
        .field(ENGINE_MEMBER(pedalRight))
        .field(ENGINE_MEMBER(energy))
        .field(ENGINE_MEMBER(CoM))
        .field(ENGINE_MEMBER(veloMan))
        .field(ENGINE_MEMBER(stuntBike))
        .field(ENGINE_MEMBER(stuntIsOn))
        .field(ENGINE_MEMBER(stuntMass))
        .field(ENGINE_MEMBER(stuntInertia));
    t.op(ENGINE_MEMBER(EnergyWaste)).op(ENGINE_MEMBER(StuntManual));
}

// The pedals as the runner's state dump shows them.
[[maybe_unused]] static const bool pedalsReadout = addReadout("pedals", [](engine::Engine& e) -> nlohmann::json {
    // A missing scene or missing pedals gives a JSON null, so the dump works before the bike
    // exists.
    if (!e.hasScene()) return nullptr;
    const pedalControls* p = e.scene().findObjectOfType<pedalControls>();
    if (!p) return nullptr;
    return {{"energy", p->energy}, {"stuntIsOn", p->stuntIsOn}, {"inStunt", p->inStuntNow()}};
});

void pedalControls::start() {
    ctrlHub = scene().find("gameScenario");
    outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;
    Object* rider = scene().find("char_anim");
    linkToRider = rider ? rider->getComponent<biker_logic_mecanim>() : nullptr;
}

void pedalControls::update() {
    using engine::InputKit;
    engine::Scheduler& s = engine().scheduler();
    // The bound key is looked up again each frame, so a rebinding counts from the next press
    // without any notice to the pedals.
    if (InputKit::getKeyDown(ControlBindings::stuntKey(keyBunnyHop))) s.start(*this, StuntBunnyHope());
    if (InputKit::getKeyDown(ControlBindings::stuntKey(keyBackFlip))) s.start(*this, StuntBackFlip360());
    if (InputKit::getKeyDown(ControlBindings::stuntKey(keyTurn180))) s.start(*this, StuntTurnLeft180());
    if (InputKit::getKeyDown(ControlBindings::stuntKey(keyBunnyShift))) s.start(*this, StuntBunnyShiftRight());
    if (InputKit::getKeyDown(ControlBindings::stuntKey(keyHold))) s.start(*this, StuntHoldForOneSecond());
    if (InputKit::getKeyDown(ControlBindings::stuntKey(keyManual))) StuntManual();
}

void pedalControls::turnCrank(float degrees) {
    transform().rotate(Vec3(degrees, 0.0f, 0.0f));
    if (Object* right = pedalRight.get()) right->transform().rotate(Vec3(degrees, 0.0f, 0.0f));
    if (Object* left = pedalLeft.get()) left->transform().rotate(Vec3(-degrees, 0.0f, 0.0f));
}

void pedalControls::fixedUpdate() {
    const controlHub* hub = outsideControls.get();
    if (!hub) return;
    if (hub->Vertical > 0.0f) {
        turnCrank(bicycle_code::bikeSpeed * 0.25f);
        // Energy fills ten times slower than EnergyWaste drains it: from 0, about 1000 steps of
        // pedalling reach the top, and about 100 steps of coasting use it up.
        if (energy < 10.0f) energy += 0.01f;
        if (Object* marker = CoM.get()) {
            engine::Transform& m = marker->transform();
            // The rider's sway follows the marker's swing of the step before.
            if (Object* man = veloMan.get(); man && std::abs(m.localPosition().x) < 0.1f) {
                Vec3 e = man->transform().localEulerAngles();
                // 200 degrees per unit of marker offset: the swing of about -0.025 to 0.015 leans
                // the rider from about -5.1 to 2.9 degrees. A marker 0.1 or more off the middle
                // leaves the lean as it was.
                e.z = m.localPosition().x * 200.0f;
                man->transform().setLocalEulerAngles(e);
            }
            // The pedal strokes swing the marker from side to side, 4 cm from end to end, about
            // the bike's middle: |q.x| / 25 - 0.02 would dwell on the right (|q.x| averages 2/pi
            // over a turn of the crank) and pull the bike to one side.
            Vec3 p = m.localPosition();
            p.x = std::abs(transform().localRotation().x) / 25.0f - 0.02f - kSwayOffset;
            m.setLocalPosition(p);
        }
    } else {
        // Braking (a negative Vertical) counts as coasting too, since neither is pedalling.
        EnergyWaste();
    }
    if (Object* man = veloMan.get()) {
        Vec3 p = man->transform().localPosition();
        // Steering shifts the rider whether pedalling or not; a Horizontal of 1 moves the pivot
        // 0.1 sideways.
        p.x = hub->Horizontal / 10.0f;
        man->transform().setLocalPosition(p);
    }
}

void pedalControls::EnergyWaste() {
    if (energy <= 0.0f) return;
    // The crank slows as the energy runs out, and turns backwards once the bike is slower
    // than what is missing.
    const float missing = 10.0f - energy;
    // With energy 4 the missing part is 6: at speed 10 the crank turns 1 degree this step, at
    // speed 3 it turns back 0.75.
    turnCrank((bicycle_code::bikeSpeed - missing) * 0.25f);
    // The last step may leave energy slightly below 0; the test at the top then stops the crank
    // until pedalling lifts it above 0 again.
    energy -= 0.1f;
}

// --- Stunts -------------------------------------------------------------------------------

engine::Rigidbody* pedalControls::bike() const {
    // Null when stuntBike is unset or has no rigid body; the callers test for that, so a stunt
    // then plays its clip without moving anything.
    Object* o = stuntBike.get();
    return o ? o->getComponent<engine::Rigidbody>() : nullptr;
}

float pedalControls::stuntScale() const {
    const engine::Rigidbody* rb = bike();
    // A 100 kg bike with a stuntMass of 200 gets half of each force, and so the same acceleration
    // as the heavy bike.
    return rb && stuntMass > 0.0f ? rb->mass() / stuntMass : 1.0f;
}

Vec3 pedalControls::crankRight() const { return transform().right(); }

void pedalControls::push(const Vec3& f) {
    if (engine::Rigidbody* rb = bike()) rb->addForce(f * stuntScale());
}
void pedalControls::pushRelative(const Vec3& f) {
    if (engine::Rigidbody* rb = bike()) rb->addRelativeForce(f * stuntScale());
}
Vec3 pedalControls::stuntTorqueScale() const {
    const engine::Rigidbody* rb = bike();
    // One axis without a positive inertia is enough to drop the per-axis scale, which also avoids
    // a division by zero.
    if (!rb || stuntInertia.x <= 0.0f || stuntInertia.y <= 0.0f || stuntInertia.z <= 0.0f) return Vec3(stuntScale());
    return rb->inertiaTensor() / stuntInertia;
}

void pedalControls::twist(const Vec3& t) {
    if (engine::Rigidbody* rb = bike()) {
        // The inertia ratios belong to the bike's own axes, so the world torque is turned into the
        // bike's frame, scaled there and turned back. Scaling it in world axes would mix up the
        // ratios as soon as the bike is rotated.
        const engine::Quat axes = rb->rotation();
        rb->addTorque(axes * ((glm::inverse(axes) * t) * stuntTorqueScale()));
    }
}
void pedalControls::twistRelative(const Vec3& t) {
    if (engine::Rigidbody* rb = bike()) rb->addRelativeTorque(t * stuntTorqueScale());
}

void pedalControls::playStunt(const char* name) {
    if (biker_logic_mecanim* rider = linkToRider.get()) rider->PlayA(name);
}

// The flips turn about the marker at the bike's own height, not below it.
void pedalControls::levelMarker() {
    if (Object* marker = CoM.get()) {
        Vec3 p = marker->transform().localPosition();
        p.y = 0.0f;
        marker->transform().setLocalPosition(p);
    }
}

engine::Routine pedalControls::StuntBunnyHope() {
    playStunt("bannyhope");
    push(Vec3(0, 1, 0) * 40000.0f);
    co_await WaitSeconds{0.1f};
    // crankRight() is read after the wait, so the twist follows the bike's heading at this moment,
    // not the one at take-off.
    twist(crankRight() * -14000.0f); // front wheel up
    co_await WaitSeconds{0.2f};
    twist(crankRight() * 20000.0f); // and down again for the landing
}

// Counted from the start: lift at 0 s, pitch at 0.1, yaw at 0.2, sideways push at 0.3 and the
// opposite yaw at 0.5. All but the lift are in the bike's own axes, so the shift goes to its right
// whichever way it faces.
engine::Routine pedalControls::StuntBunnyShiftRight() {
    playStunt("bannyhope");
    push(Vec3(0, 1, 0) * 45000.0f);
    co_await WaitSeconds{0.1f};
    twistRelative(Vec3(1, 0, 0) * -4000.0f);
    co_await WaitSeconds{0.1f};
    twistRelative(Vec3(0, 1, 0) * 1000.0f);
    co_await WaitSeconds{0.1f};
    pushRelative(Vec3(1, 0, 0) * 24000.0f);
    co_await WaitSeconds{0.2f};
    twistRelative(Vec3(0, 1, 0) * -3000.0f);
}

engine::Routine pedalControls::StuntTurnLeft180() {
    playStunt("rightflip180");
    stuntIsOn = true;
    inStunt = true;
    levelMarker();
    for (int i = 0; i < 6; ++i) {
        twistRelative(Vec3(0, 1, 0) * 10000.0f);
        // Six pushes 0.1 s apart, then a longer wait that keeps both flags up until about 1.2 s,
        // after the last push.
        co_await WaitSeconds{i < 5 ? 0.1f : 0.7f};
    }
    inStunt = false;
    stuntIsOn = false;
}

engine::Routine pedalControls::StuntBackFlip360() {
    playStunt("backflip360");
    stuntIsOn = true;
    inStunt = true;
    levelMarker();
    for (int i = 0; i < 11; ++i) {
        twist(crankRight() * -2500000.0f);
        // Eleven pushes over about 1 s, then 0.7 s more with the flags still up.
        co_await WaitSeconds{i < 10 ? 0.1f : 0.7f};
    }
    inStunt = false;
    stuntIsOn = false;
}

engine::Routine pedalControls::StuntHoldForOneSecond() {
    // Leaves inStunt alone, so that the test after the wait can tell a turn or flip from this
    // hold.
    stuntIsOn = true;
    co_await WaitSeconds{0.5f};
    // A flip or turn still running keeps the flag.
    if (!inStunt) stuntIsOn = false;
}

// Plays a clip with no push, wait or flag, so it is a plain call and needs no scheduler.
void pedalControls::StuntManual() { playStunt("manual"); }

} // namespace game

/*
 * Turns the held flags in Constants, and in touch mode the first screen touch, into the bike's
 * controls record. start finds that record, the watched wheel, two groups of tagged figures and a
 * sound source; update then runs the button mode when neither mode switch is set, otherwise the
 * touch or swipe mode. The modes share the steering ramps, and the button and touch modes also
 * share the brake step, which chooses between braking and reversing from how the bike is moving.
 * The record keeps its values between updates, so whatever a mode does not write stays as it was.
 */
#include "game/bike/keyboardControls.h"

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/state/Constants.h"

namespace game {

using engine::Handle;
using engine::Object;

ENGINE_REGISTER(keyboardControls, "keyboardControls") {
    t.field(ENGINE_MEMBER(touchcontrols)).field(ENGINE_MEMBER(swipe));
}

namespace {

engine::Animator* animatorOf(Object& o) {
    if (auto* a = o.getComponent<engine::Animator>()) return a;
    return o.getComponentInChildren<engine::Animator>(true);
}

// Empties `out` first, so a repeated call replaces the group instead of doubling it.
void collectTagged(engine::Scene& s, const char* tag, std::vector<Handle<Object>>& out) {
    std::vector<Object*> found;
    s.findAllWithTag(tag, found);
    out.clear();
    for (Object* o : found) out.emplace_back(o);
}

} // namespace

void keyboardControls::start() {
    Object* hubObject = scene().find("gameScenario");
    ctrlHub = hubObject;
    // Without a "gameScenario" object this stays null, and update then skips the modes and only
    // writes its log lines.
    outsideControls = hubObject ? hubObject->getComponent<controlHub>() : nullptr;
    Object* wheelObject = scene().findWithTag("wheel");
    wheel = wheelObject ? wheelObject->getComponent<engine::WheelCollider>() : nullptr;
    collectTagged(scene(), "biker", biker);
    collectTagged(scene(), "pickup1", otherbiker);
    Object* water = scene().findWithTag("waterrow");
    waterrow = water ? water->getComponent<engine::AudioSource>() : nullptr;
}

void keyboardControls::update() {
    controlHub* hub = outsideControls.get();
    if (hub) {
        // The switches are not exclusive: with both set, the swipe mode runs after the touch mode
        // and its full throttle is what remains.
        if (!touchcontrols && !swipe) buttonMode(*hub);
        if (touchcontrols) touchMode(*hub);
        if (swipe) swipeMode(*hub);
    }
    engine::Log& log = engine().log();
    log.write(Constants::steerleft ? "leftTrue" : "leftFalse");
    log.write(Constants::steerright ? "rightTrue" : "rightFalse");
}

// The two animator flags are written as opposites, so a figure is never left both racing and idle.
void keyboardControls::setRacing(const std::vector<Handle<Object>>& figures, bool racing) {
    for (const Handle<Object>& h : figures) {
        Object* o = h.get();
        if (!o) continue;
        if (engine::Animator* a = animatorOf(*o)) {
            a->setBool("race", racing);
            a->setBool("idle", !racing);
        }
    }
}

void keyboardControls::enableAnimators(const std::vector<Handle<Object>>& figures, bool on) {
    for (const Handle<Object>& h : figures)
        if (Object* o = h.get())
            if (engine::Animator* a = animatorOf(*o)) a->setEnabled(on);
}

// Steers at 3 units a second, so going from 0 to full left takes about a third of a second. The
// limit is tested before the step, so the value can pass it for one update: -0.98 with a 0.02 s
// step becomes -1.04, and the next call puts it back to -1.
void keyboardControls::rampLeft(controlHub& hub) {
    if (hub.Horizontal > -1.0f)
        hub.Horizontal -= 3.0f * engine().time().deltaTime;
    else
        hub.Horizontal = -1.0f;
}

void keyboardControls::rampRight(controlHub& hub) {
    if (hub.Horizontal < 1.0f)
        hub.Horizontal += 3.0f * engine().time().deltaTime;
    else
        hub.Horizontal = 1.0f;
}

bool keyboardControls::rollingForward() const {
    const engine::WheelCollider* w = wheel.get();
    // With no wheel the answer is no, which makes brakeStep choose reverse.
    if (!w) return false;
    if (w->rpm() >= 0.1f) return true;
    // The brake locks the watched rear wheel long before the bike stops: a locked wheel that
    // still slides forward is braking, not standing. The bike's own motion along its heading
    // tells the two apart.
    const engine::Rigidbody* body = w->attachedRigidbody();
    return body && glm::dot(body->velocity(), body->rotation() * engine::Vec3(0, 0, 1)) > stoppedSpeed;
}

// The choice is made afresh on each call, so a brake held through a stop changes from braking to
// reversing by itself.
void keyboardControls::brakeStep(controlHub& hub) {
    engine().log().write("brake");
    if (rollingForward()) {
        hub.rearBrakeOn = true;
        hub.reverse = false;
        hub.Vertical = -1.0f;
    } else {
        // Standing or rolling back: the brake control drives the bike backwards.
        hub.rearBrakeOn = false;
        hub.reverse = true;
        hub.Vertical = 1.0f;
    }
}

void keyboardControls::startWater(bool onlyWhenFast) {
    engine::AudioSource* s = waterrow.get();
    // The touch mode calls this on every update while steering, so a source that is already
    // playing is left to run rather than started over.
    if (!s || s->isPlaying()) return;
    if (onlyWhenFast && Constants::orignalspeed <= 5) return;
    s->play();
}

// The button and swipe modes steer alike: each held flag ramps its way and races its figures.
void keyboardControls::steerFromFlags(controlHub& hub) {
    if (Constants::steerleft) {
        rampLeft(hub);
        setRacing(biker, true);
    }
    if (Constants::steerright) {
        rampRight(hub);
        setRacing(otherbiker, true);
    }
    // Letting go centres the steering at once, with no ramp back. With both flags held, the two
    // ramps cancel out except at the limits.
    if (!Constants::steerleft && !Constants::steerright) hub.Horizontal = 0.0f;
}

void keyboardControls::buttonMode(controlHub& hub) {
    Constants::bikespeed = 400.0f;
    if (Constants::accel) {
        hub.Vertical = cruiseThrottle;
        setRacing(biker, true);
        setRacing(otherbiker, true);
    } else {
        setRacing(biker, false);
        setRacing(otherbiker, false);
    }
    // Comes after the throttle block so that, with both held, the brake step's Vertical replaces
    // the cruise throttle.
    if (Constants::brake) brakeStep(hub);
    if (!Constants::brake && !Constants::accel) {
        hub.Vertical = 0.0f;
        hub.rearBrakeOn = false;
        hub.reverse = false;
    }
    // Has to follow the throttle block, which sets both groups idle when not accelerating; a held
    // steering flag then sets its own group racing again.
    steerFromFlags(hub);
}

void keyboardControls::touchMode(controlHub& hub) {
    engine::Log& log = engine().log();
    engine::Input& input = engine().input();
    if (input.touchCount() > 0) {
        const engine::Touch& touch = input.touch(0);
        log.write("count");
        switch (touch.phase) {
        case engine::TouchPhase::Began:
            log.write("start");
            Constants::animspeed = 1.0f;
            break;
        case engine::TouchPhase::Moved:
            log.write("mid");
            enableAnimators(biker, true);
            enableAnimators(otherbiker, true);
            break;
        case engine::TouchPhase::Stationary:
            log.write("stop");
            enableAnimators(biker, false);
            enableAnimators(otherbiker, false);
            // Clearing both flags sends this same update into the last block below, which zeroes
            // the throttle and steering.
            Constants::steerleft = false;
            Constants::steerright = false;
            break;
        case engine::TouchPhase::Ended:
            log.write("start");
            break;
        case engine::TouchPhase::Canceled:
            break;
        }
    }
    log.write(engine::fmt::general(hub.Vertical));
    if (Constants::steerright && Constants::steerleft) {
        hub.Vertical = cruiseThrottle;
        hub.Horizontal = 0.0f;
        setRacing(biker, true);
        setRacing(otherbiker, true);
        startWater(false);
    }
    log.write("animspeed" + engine::fmt::general(Constants::animspeed));
    if (Constants::brake) brakeStep(hub);
    // With one flag held but delta at 0 or below, neither steering block runs and Horizontal keeps
    // its last value.
    if (Constants::steerleft && !Constants::steerright && Constants::delta > 0.0f) {
        hub.Vertical = 0.5f;
        rampLeft(hub);
        setRacing(biker, true);
        startWater(true);
    }
    if (Constants::steerright && !Constants::steerleft && Constants::delta > 0.0f) {
        hub.Vertical = 0.5f;
        rampRight(hub);
        setRacing(otherbiker, true);
        startWater(true);
    }
    if (!Constants::steerleft && !Constants::steerright) {
        hub.Vertical = 0.0f;
        hub.Horizontal = 0.0f;
        setRacing(otherbiker, false);
        setRacing(biker, false);
    }
}

void keyboardControls::swipeMode(controlHub& hub) {
    hub.Vertical = 1.0f;
    Constants::bikespeed = 400.0f;
    steerFromFlags(hub);
}

} // namespace game

/*
 * Watches the bike on every fixed step and puts it back when it has dropped too far below its last
 * ground or stayed tipped over too long. fixedUpdate() asks mayRecover() first, then measures the
 * drop and the time down, and either one can call recover(). start() has to run before that, as it
 * finds the body, bike and course and keeps the starting pose used until a checkpoint is passed.
 * recover() also sets the notice time, which update() runs down and onGUI() reads.
 */
#include "game/ride/BikeRecovery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Gui.h"
#include "engine/core/Translation.h"
#include "game/bike/bicycle_code.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

namespace game {

using engine::Vec3;

ENGINE_REGISTER(BikeRecovery, "BikeRecovery") {
    t.field(ENGINE_MEMBER(tiltLimit))
        .field(ENGINE_MEMBER(strandedSeconds))
        .field(ENGINE_MEMBER(restSpeed))
        .field(ENGINE_MEMBER(fallDepth))
        .field(ENGINE_MEMBER(messageSeconds));
    t.op(ENGINE_MEMBER(recover));
}

namespace {
const char* const kBackAtCheckpoint = N_("Back at the last checkpoint");
const char* const kBackAtStart = N_("Back at the start");
} // namespace

void BikeRecovery::start() {
    body_ = object().getComponent<engine::Rigidbody>();
    bike_ = object().getComponent<bicycle_code>();
    course_ = object().getComponent<playercontrol>();
    startPosition_ = transform().position();
    startHeading_ = transform().eulerAngles().y;
    groundHeight_ = startPosition_.y;
}

bool BikeRecovery::mayRecover() const {
    // A hurdle throws the rider off and opens the fail menu; a clear or a fail on its way (or
    // open) has decided the ride. A stunt may turn the bike over for a moment on purpose.
    if (Constants::hurdle) return false;
    const bicycle_code* bike = bike_.get();
    if (!bike || bike->crashed) return false;
    if (const playercontrol* course = course_.get(); course && course->resultDecided()) return false;
    if (const pedalControls* pedals = bike->linkToStunt.get(); pedals && pedals->stuntIsOn) return false;
    // True also promises a live body and bike, which fixedUpdate() dereferences without checking
    // again.
    return body_.get() != nullptr;
}

void BikeRecovery::fixedUpdate() {
    if (!mayRecover()) {
        // Time spent down during a stunt or a crash does not count later: the bike must then lie
        // down for the full wait.
        downFor_ = 0.0f;
        return;
    }
    const engine::Rigidbody& rb = *body_;
    const bicycle_code& bike = *bike_;
    const Vec3 at = rb.position();
    const engine::WheelCollider* front = bike.coll_frontWheel.get();
    const engine::WheelCollider* rear = bike.coll_rearWheel.get();
    // One wheel on the ground is enough. With both in the air the height holds, so a bike that
    // last touched at y = 10 is recovered below y = 4 with a fallDepth of 6, while riding down a
    // long hill moves the mark along.
    if ((front && front->isGrounded()) || (rear && rear->isGrounded())) groundHeight_ = at.y;
    if (at.y < groundHeight_ - fallDepth) {
        recover();
        return;
    }
    // The y of the bike's own up vector is the cosine of its lean: 1 upright, 0 on its side, -1
    // upside down. A tiltLimit of 60 degrees gives 0.5, so a lean of 75 degrees (0.26) counts as
    // down.
    const bool down = (rb.rotation() * Vec3(0, 1, 0)).y < std::cos(tiltLimit * engine::kDegToRad);
    downFor_ = down ? downFor_ + engine::Time::fixedDeltaTime : 0.0f;
    const bool resting = glm::length(rb.velocity()) < restSpeed;
    // With strandedSeconds at 2, a bike lying still goes back after 2 s and one still sliding
    // after 4 s. Its speed matters only on the step that checks, not over the whole wait.
    if ((resting && downFor_ >= strandedSeconds) || downFor_ >= 2.0f * strandedSeconds) recover();
}

void BikeRecovery::recover() {
    engine::Rigidbody* rb = body_.get();
    if (!rb) return;
    atCheckpoint_ = Constants::respawntriggered;
    const Vec3 at = atCheckpoint_ ? Constants::respawnpos : startPosition_;
    // Just the heading is kept; pitch and roll become zero, which is what stands the bike up.
    const float heading = atCheckpoint_ ? Constants::respawnrot.y : startHeading_;
    transform().setPosition(at);
    transform().setEulerAngles(Vec3(0.0f, heading, 0.0f));
    rb->setVelocity(Vec3(0.0f));
    rb->setAngularVelocity(Vec3(0.0f));
    if (bicycle_code* bike = bike_.get()) {
        if (engine::WheelCollider* w = bike->coll_frontWheel.get()) w->setRpm(0.0f);
        if (engine::WheelCollider* w = bike->coll_rearWheel.get()) w->setRpm(0.0f);
    }
    // The same putting back on the wheels as the fail menu's Respawn: the restart of the bike
    // and rider, the bike at rest.
    if (playercontrol* course = course_.get()) course->respawned();
    // The mark moves to the new place, or a checkpoint more than fallDepth below the old ground
    // could set off another recovery on the next step.
    groundHeight_ = at.y;
    downFor_ = 0.0f;
    noticeLeft_ = messageSeconds;
    ++recoveries_;
}

void BikeRecovery::update() {
    if (noticeLeft_ > 0.0f) noticeLeft_ -= engine().time().deltaTime;
}

void BikeRecovery::onGUI(engine::Gui& gui) {
    if (noticeLeft_ <= 0.0f) return;
    const std::string_view text = engine::tr(atCheckpoint_ ? kBackAtCheckpoint : kBackAtStart);
    const int size = 40;
    const float w = static_cast<float>(gui.screenWidth());
    const float h = static_cast<float>(gui.screenHeight());
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes, so a translated line
    // with accents is still centred. The width is an estimate: 20 letters at size 40 come to 376.
    const auto letters = std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    const float width = static_cast<float>(letters) * size * 0.47f;
    const float x = (w - width) * 0.5f, y = h * 0.28f;
    // A dark drop shadow keeps the words readable over sky and road alike.
    gui.setColor(engine::Vec4(0, 0, 0, 0.75f));
    gui.label(x + 2, y + 2, width, size * 1.6f, text, size);
    gui.setColor(engine::Vec4(1.0f, 0.85f, 0.2f, 1.0f));
    gui.label(x, y, width, size * 1.6f, text, size);
}

} // namespace game

/*
 * Each frame this compares the bike's speed, the course's checkpoint state and the level clock
 * with what the HUD last showed, and writes only the differences to the widgets. start() has to
 * run first, because it finds the course, the checkpoint parent and the camera, and keeps the
 * colours the widgets return to later. Progress comes from the shared Constants and from the
 * course object, so the HUD only reads the ride and never steers it. The -1 in the shown values
 * stands for nothing shown yet.
 */
#include "game/ride/RideHud.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "game/bike/bicycle_code.h"
#include "game/ride/playercontrol.h"
#include "game/state/BestTimes.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

// What the HUD shows, for the runner's state dump.
[[maybe_unused]] static const bool hudReadout = addReadout("hud", [](engine::Engine& e) -> nlohmann::json {
    auto* hud = e.hasScene() ? e.scene().findObjectOfType<RideHud>() : nullptr;
    if (!hud) return nullptr;
    auto text = [](const engine::Handle<engine::Text>& t) { return t ? nlohmann::json(t->text) : nlohmann::json(nullptr); };
    nlohmann::json out = {{"speed", text(hud->speed)}, {"checkpoints", text(hud->checkpoints)},
                          {"distance", text(hud->distance)}, {"split", text(hud->split)}};
    // A hidden arrow is reported as null, which keeps "no gate" apart from a rotation of 0 for a
    // gate straight ahead.
    out["pointer"] = hud->pointer && hud->pointer->object().activeSelf() ? nlohmann::json(hud->pointer->rotation)
                                                                          : nlohmann::json(nullptr);
    // An exact comparison is enough, since showClock() assigns warningColor itself to the label.
    out["timerRed"] = hud->timer && hud->timer->color == hud->warningColor;
    return out;
});

// Only the widgets and tunable values are registered; the remembered colours and shown values are
// private and are set while running.
ENGINE_REGISTER(RideHud, "RideHud") {
    t.field(ENGINE_MEMBER(speed))
        .field(ENGINE_MEMBER(reverseMark))
        .field(ENGINE_MEMBER(checkpoints))
        .field(ENGINE_MEMBER(pointer))
        .field(ENGINE_MEMBER(distance))
        .field(ENGINE_MEMBER(split))
        .field(ENGINE_MEMBER(timer))
        .field(ENGINE_MEMBER(splitSeconds))
        .field(ENGINE_MEMBER(aheadColor))
        .field(ENGINE_MEMBER(behindColor))
        .field(ENGINE_MEMBER(warningColor))
        .field(ENGINE_MEMBER(reverseColor));
}

// With forward along +z, a gate at an offset of x 1, z 1 has a bearing of 45 degrees and gives
// -45. Both angles lie within half a turn, so their difference can reach a full turn and is
// wrapped: 170 minus -170 is 340, which becomes -20 and returns 20.
float RideHud::pointerRotation(const engine::Vec3& from, const engine::Vec3& forward, const engine::Vec3& to) {
    const engine::Vec3 d = to - from;
    // The limits apply to squared ground lengths. A gate right above the viewer or a view looking
    // straight down has no heading, so the pointer stays upright.
    if (d.x * d.x + d.z * d.z < 1e-8f || forward.x * forward.x + forward.z * forward.z < 1e-8f) return 0.0f;
    // A positive turn about y takes +z toward +x: a gate to the right has a positive bearing,
    // and the pointer swings clockwise, which is a negative turn on the screen.
    float bearing = (std::atan2(d.x, d.z) - std::atan2(forward.x, forward.z)) * engine::kRadToDeg;
    while (bearing > 180.0f) bearing -= 360.0f;
    while (bearing < -180.0f) bearing += 360.0f;
    return -bearing;
}

void RideHud::start() {
    course_ = scene().findObjectOfType<playercontrol>();
    checkpointParent_ = scene().findWithTag("checkpoint");
    camera_ = scene().findWithTag("MainCamera");
    // The colours must be taken before the first update, which may already overwrite them.
    if (timer) timerColor_ = timer->color;
    if (reverseMark) reverseIdle_ = reverseMark->color;
    if (checkpoints) checkpointsColor_ = checkpoints->color;
    if (split) split->text.clear();
    auto& settings = engine().settings();
    const BestRide* best = BestTimes::of(settings).best(BestTimes::modeOf(settings.getInt(keys::Mode)), Constants::currentlevel);
    // The splits are copied once, so every comparison in this ride is against the record as it
    // stood at the start. Without a record the list is empty and no split appears.
    bestSplits_ = best ? best->splits : std::vector<float>{};
    // The speed is read here now, in large type: the bike's own small read-out stands down.
    if (speed) bicycle_code::readoutOnHud = true;
}

// The flag is static and outlives this HUD, so it is handed back under the same condition that set
// it.
void RideHud::onDestroy() {
    if (speed) bicycle_code::readoutOnHud = false;
}

void RideHud::update() {
    showSpeed();
    showCheckpoints();
    showPointer();
    showClock();
}

void RideHud::showSpeed() {
    if (speed) {
        // The sign is dropped before rounding, so -12.6 while reversing reads 13.
        const int kmh = static_cast<int>(std::lround(std::fabs(bicycle_code::bikeSpeed)));
        if (kmh != shownSpeed_) {
            shownSpeed_ = kmh;
            speed->text = std::to_string(kmh);
        }
    }
    if (reverseMark && bicycle_code::isReverseOn != shownReverse_) {
        shownReverse_ = bicycle_code::isReverseOn;
        reverseMark->color = shownReverse_ ? reverseColor : reverseIdle_;
    }
}

// With 5 gates the course's count of those left starts at 5 and falls with each pass: after 2
// passed 3 are left and the text keeps its usual colour, after 3 passed 2 are left and it turns to
// aheadColor.
void RideHud::showCheckpoints() {
    playercontrol* course = course_.get();
    const int total = course ? static_cast<int>(course->allchkpoints.size()) : 0;
    const int passed = Constants::checkpointcounter;
    // On the first frame shownPassed_ is -1 and the counter is merely adopted, so a count that
    // already stands is not announced as a fresh pass.
    if (passed > shownPassed_ && shownPassed_ >= 0) checkpointPassed(passed);
    if (split && splitUntil_ >= 0.0 && engine().time().time >= splitUntil_) {
        split->text.clear();
        splitUntil_ = -1.0;
    }
    if (!checkpoints || (passed == shownPassed_ && total == shownTotal_)) {
        // The count is kept even without a checkpoints label, because the split display detects a
        // new pass by it.
        shownPassed_ = passed;
        return;
    }
    shownPassed_ = passed;
    shownTotal_ = total;
    checkpoints->text = std::to_string(passed) + " / " + std::to_string(total);
    // The parking area finishes the ride once the passed gates are as many as those left.
    const bool open = course && total > 0 && passed >= course->totalcheckpoint;
    if (open != shownOpen_) {
        shownOpen_ = open;
        checkpoints->color = open ? aheadColor : checkpointsColor_;
    }
}

// `passed` counts from 1 and the time lists from 0, so the third gate is entry 2. The caller
// guarantees at least 1, which keeps the subtraction from wrapping round.
void RideHud::checkpointPassed(int passed) {
    playercontrol* course = course_.get();
    if (!split || !course || course->checkpointTimes.size() < static_cast<size_t>(passed)) return;
    const size_t k = static_cast<size_t>(passed - 1);
    if (k >= bestSplits_.size()) return; // no best ride of this level yet: nothing to beat
    // Negative means faster: 41.0 s against 42.24 s gives -1.24. A tie counts as ahead.
    const float difference = course->checkpointTimes[k] - bestSplits_[k];
    split->text = BestTimes::formatDifference(difference);
    split->color = difference <= 0.0f ? aheadColor : behindColor;
    splitUntil_ = engine().time().time + splitSeconds;
}

// The course keeps one gate active at a time, so the first active child is the next gate; a passed
// gate awaiting removal is skipped.
engine::Object* RideHud::gateOnShow() const {
    engine::Object* parent = checkpointParent_.get();
    if (!parent) return nullptr;
    for (engine::Transform* child : parent->transform().children()) {
        engine::Object& gate = child->object();
        if (gate.activeSelf() && !gate.destroyed()) return &gate;
    }
    return nullptr;
}

void RideHud::showPointer() {
    if (!pointer) return;
    engine::Object* gate = gateOnShow();
    playercontrol* course = course_.get();
    engine::Object& arrow = pointer->object();
    if (!gate || !course) {
        if (arrow.activeSelf()) arrow.setActive(false);
        // Resetting to -1 along with the text makes the next gate write its distance even if the
        // number is the same as before.
        if (distance && shownMetres_ != -1) {
            shownMetres_ = -1;
            distance->text.clear();
        }
        return;
    }
    if (!arrow.activeSelf()) arrow.setActive(true);
    const engine::Vec3 bike = course->transform().position();
    const engine::Vec3 at = gate->transform().position();
    const engine::Object* view = camera_.get();
    const engine::Vec3 forward = view ? view->transform().forward() : course->transform().forward();
    // The turn is measured from the camera, to match what the rider sees, while the distance below
    // is measured from the bike.
    pointer->rotation = pointerRotation(view ? view->transform().position() : bike, forward, at);
    if (!distance) return;
    const engine::Vec3 d = at - bike;
    // Height is left out: 3 across and 4 along reads 5 m, however high the gate stands.
    const int metres = static_cast<int>(std::lround(std::sqrt(d.x * d.x + d.z * d.z)));
    if (metres != shownMetres_) {
        shownMetres_ = metres;
        distance->text = std::to_string(metres) + " m";
    }
}

void RideHud::showClock() {
    if (!timer) return;
    // Levels count from 1 and the clock list from 0; a level outside the list leaves the colour
    // alone.
    const int index = Constants::currentlevel - 1;
    if (index < 0 || index >= static_cast<int>(Constants::leveltime.size())) return;
    // The limit has one second added, so 10.9 s left already warns and 11.0 s does not.
    const bool warn = clockWarns(Constants::leveltime[static_cast<size_t>(index)]);
    if (warn == shownWarning_) return;
    shownWarning_ = warn;
    timer->color = warn ? warningColor : timerColor_;
}

} // namespace game

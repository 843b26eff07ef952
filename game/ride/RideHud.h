#pragma once
// The ride's read-outs on the HUD: the bike's speed in large type with its unit and the
// reverse mark, the checkpoints passed out of the level's ("2 / 5", green once enough are
// behind for the parking area to finish the ride), a pointer that turns toward the gate to
// ride through next with its distance, the split against the best ride at each checkpoint,
// and the level clock turning red in its last ten seconds.
//
// The pointer follows the rule of the course's checkpoint pointer: it looks up the object
// tagged "checkpoint" and faces it; of that parent it faces the gate on show (its first
// active child), because the parent itself stands wherever the level placed it.
//
// Every read-out is rewritten only when what it shows changes, so a steady frame builds no
// text.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class playercontrol;

class RideHud : public engine::Behaviour {
public:
    engine::Handle<engine::Text> speed;       // whole km/h
    engine::Handle<engine::Text> reverseMark; // "REAR", red while the bike backs up
    engine::Handle<engine::Text> checkpoints; // "n / N"
    engine::Handle<engine::Image> pointer;    // points up for a gate straight ahead
    engine::Handle<engine::Text> distance;    // metres to that gate
    engine::Handle<engine::Text> split;       // "-1.24" against the best ride, for a while
    engine::Handle<engine::Text> timer;       // the level clock's label
    float splitSeconds = 3.0f;                // game seconds a split stays up
    engine::Vec4 aheadColor{0.35f, 0.95f, 0.45f, 1.0f};
    engine::Vec4 behindColor{1.0f, 0.38f, 0.3f, 1.0f};
    engine::Vec4 warningColor{1.0f, 0.22f, 0.18f, 1.0f};
    engine::Vec4 reverseColor{1.0f, 0.25f, 0.2f, 1.0f};

    // The level clock turns red when it shows this many seconds or fewer.
    static constexpr float warningSeconds = 10.0f;
    static bool clockWarns(float remaining) { return remaining < warningSeconds + 1.0f; }
    // The pointer's turn on screen, counter-clockwise in degrees, for a gate at `to` seen
    // from `from` by a view looking along `forward` (only the ground plane counts).
    static float pointerRotation(const engine::Vec3& from, const engine::Vec3& forward, const engine::Vec3& to);

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void showSpeed();
    void showCheckpoints();
    void showPointer();
    void showClock();
    void checkpointPassed(int passed);
    engine::Object* gateOnShow() const;

    engine::Handle<playercontrol> course_;
    engine::Handle<engine::Object> checkpointParent_;
    engine::Handle<engine::Object> camera_;
    std::vector<float> bestSplits_;
    engine::Vec4 timerColor_{1.0f}, reverseIdle_{1.0f}, checkpointsColor_{1.0f};
    int shownSpeed_ = -1, shownPassed_ = -1, shownTotal_ = -1, shownMetres_ = -1;
    bool shownWarning_ = false, shownReverse_ = false, shownOpen_ = false;
    double splitUntil_ = -1.0;
};

} // namespace game

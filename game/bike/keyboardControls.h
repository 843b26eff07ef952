#pragma once
// The ride controls bridge: every frame it turns the control flags that the on-screen buttons
// and swipes leave in Constants into the controls record, sets the leg power, and switches the
// figures between racing and idle. Three modes: buttons, touch, swipe (full throttle).
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/controlHub.h"

namespace game {

class keyboardControls : public engine::Behaviour {
public:
    engine::Handle<engine::Object> ctrlHub;
    engine::Handle<controlHub> outsideControls;
    engine::Handle<engine::WheelCollider> wheel;
    std::vector<engine::Handle<engine::Object>> biker;
    std::vector<engine::Handle<engine::Object>> otherbiker;
    engine::Handle<engine::AudioSource> waterrow;
    bool touchcontrols = false;
    bool swipe = false;

    void start() override;
    void update() override;

    // Throttle and brake value of accelerate in button and touch mode: a float just under the
    // 0.9 at which the bike's full-power branch begins.
    static constexpr float cruiseThrottle = 0.8992806f;
    // Below this forward speed (m/s) a bike whose watched wheel stands still has stopped, and
    // the brake control backs it up.
    static constexpr float stoppedSpeed = 0.1f;

private:
    void buttonMode(controlHub& hub);
    void touchMode(controlHub& hub);
    void swipeMode(controlHub& hub);
    void brakeStep(controlHub& hub);
    bool rollingForward() const;
    void steerFromFlags(controlHub& hub);
    void rampLeft(controlHub& hub);
    void rampRight(controlHub& hub);
    void startWater(bool onlyWhenFast);
    static void setRacing(const std::vector<engine::Handle<engine::Object>>& figures, bool racing);
    static void enableAnimators(const std::vector<engine::Handle<engine::Object>>& figures, bool on);
};

} // namespace game

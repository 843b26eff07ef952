#pragma once
// Desktop play: the keyboard and a game controller press the same control flags as the
// ride HUD's buttons. Flags change only when a key or pad control changes, so a held
// on-screen button is never cleared by an idle keyboard, nor the other way round.
// The keys and pad buttons come from the binding table (game/input/ControlBindings.h), whose
// defaults are:
//   accelerate  W, Up arrow;     pad A (and the right trigger, d-pad up)
//   brake       S, Down arrow;   pad B (and the left trigger, d-pad down)
//   steer       A/D, Left/Right arrows; pad d-pad left/right (and the left stick, as far
//               as it is pushed)
//   wheelie     Shift;           pad X (and the right shoulder)
//   pause       Escape or P;     pad Start (again to resume); the window losing the focus
//   stunts      Space, N, M, B, Slash, 2: the pedals hear their bound keys. On the pad, Y is
//               the bunny hop; with the left shoulder held, a button pressed starts a stunt
//               instead of its ride control: A back flip, X turn 180, B bunny shift right,
//               Y manual, right shoulder hold. A button held before the shoulder keeps
//               riding until it is let go.
// The HUD's stunt buttons press the stunts' bound keys too.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/Gamepad.h"

#include <vector>

namespace engine { class KitKeyButton; }

namespace game {

class controlHub;

class DesktopControls : public engine::Behaviour {
public:
    static constexpr float triggerThreshold = 0.5f;
    // The stick steers once it leaves its dead zone; from there to the edge the steering's
    // reach grows from none to full lock, so half a push holds the bars at half lock.
    static constexpr float stickDeadZone = 0.2f;

    void start() override;
    void update() override;
    // After the controls bridge has ramped the steering: the stick's reach caps it.
    void lateUpdate() override;
    void onApplicationPause(bool paused) override;

    // The stick's x past the dead zone, scaled to -1..1.
    static float stickSteer(float x);
    // The stunt key a pad button presses: with the left shoulder held or not; 0 for none.
    static int padStuntKey(engine::GamepadButton b, bool shoulderHeld);

private:
    enum Control { Accelerate, Brake, SteerLeft, SteerRight, Wheelie, Count };
    bool wanted(Control c) const;
    void apply(Control c, bool on);
    void togglePause();
    void pauseRide();
    void padStunts();
    // A pad button pressed as a stunt: the key it holds down until it is let go.
    bool padRides(engine::GamepadButton b) const;
    bool padBound(int action) const;

    void pointStuntButtons();

    struct StuntButton { engine::Handle<engine::KitKeyButton> kit; int defaultKey; };
    std::vector<StuntButton> stuntButtons_;
    int bindingsSeen_ = -1;
    bool held_[Count] = {};
    int padKey_[int(engine::GamepadButton::Count)] = {};
    engine::Handle<controlHub> hub_;
    float reach_ = 0.0f; // the stick's steering reach this frame, 0 when keys or the d-pad steer
};

} // namespace game

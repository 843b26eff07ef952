#pragma once
// Desktop play: the keyboard and a game controller press the same control flags as the
// ride HUD's buttons. Flags change only when a key or pad control changes, so a held
// on-screen button is never cleared by an idle keyboard, nor the other way round.
//   accelerate  W, Up arrow;     pad A, right trigger, d-pad up
//   brake       S, Down arrow;   pad B, left trigger, d-pad down
//   steer       A/D, Left/Right arrows; pad left stick, d-pad left/right
//   wheelie     Shift;           pad X, right shoulder
//   pause       Escape or P;     pad Start (again to resume)
#include "engine/core/Component.h"

namespace game {

class DesktopControls : public engine::Behaviour {
public:
    static constexpr float stickThreshold = 0.5f;
    static constexpr float triggerThreshold = 0.5f;

    void update() override;

private:
    enum Control { Accelerate, Brake, SteerLeft, SteerRight, Wheelie, Count };
    bool wanted(Control c) const;
    void apply(Control c, bool on);
    void togglePause();

    bool held_[Count] = {};
};

} // namespace game

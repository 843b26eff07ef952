#include "game/input/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/bike/pedalControls.h"
#include "engine/ui/UiSystem.h"
#include "game/bike/controlHub.h"
#include "game/input/inputcontrols.h"
#include "game/menus/PausePanel.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(DesktopControls, "DesktopControls") {}

namespace k = engine::key;
using engine::GamepadAxis;
using engine::GamepadButton;

int DesktopControls::padStuntKey(GamepadButton b, bool shoulderHeld) {
    if (!shoulderHeld) return b == GamepadButton::Y ? pedalControls::keyBunnyHop : 0;
    switch (b) {
    case GamepadButton::A: return pedalControls::keyBackFlip;
    case GamepadButton::X: return pedalControls::keyTurn180;
    case GamepadButton::B: return pedalControls::keyBunnyShift;
    case GamepadButton::Y: return pedalControls::keyManual;
    case GamepadButton::RightShoulder: return pedalControls::keyHold;
    default: return 0;
    }
}

bool DesktopControls::padRides(GamepadButton b) const { return padKey_[int(b)] == 0 && engine().input().gamepad().button(b); }

// Runs before the pedals poll their keys: the bike is made after the HUD's canvas.
void DesktopControls::padStunts() {
    engine::Input& in = engine().input();
    const engine::Gamepad& pad = in.gamepad();
    const bool shoulder = pad.button(GamepadButton::LeftShoulder);
    for (int i = 0; i < int(GamepadButton::Count); ++i) {
        const GamepadButton b = GamepadButton(i);
        if (padKey_[i] && !pad.button(b)) {
            in.keyEvent(padKey_[i], false);
            padKey_[i] = 0;
        }
        if (pad.buttonDown(b) && !padKey_[i]) {
            padKey_[i] = padStuntKey(b, shoulder);
            if (padKey_[i]) in.keyEvent(padKey_[i], true);
        }
    }
}

bool DesktopControls::wanted(Control c) const {
    const engine::Input& in = engine().input();
    const engine::Gamepad& pad = in.gamepad();
    switch (c) {
    case Accelerate:
        return in.key('w') || in.key(k::UpArrow) || padRides(GamepadButton::A) || pad.button(GamepadButton::DpadUp) ||
               pad.value(GamepadAxis::RightTrigger) > triggerThreshold;
    case Brake:
        return in.key('s') || in.key(k::DownArrow) || padRides(GamepadButton::B) || pad.button(GamepadButton::DpadDown) ||
               pad.value(GamepadAxis::LeftTrigger) > triggerThreshold;
    case SteerLeft:
        return in.key('a') || in.key(k::LeftArrow) || pad.button(GamepadButton::DpadLeft) ||
               stickSteer(pad.value(GamepadAxis::LeftX)) < 0.0f;
    case SteerRight:
        return in.key('d') || in.key(k::RightArrow) || pad.button(GamepadButton::DpadRight) ||
               stickSteer(pad.value(GamepadAxis::LeftX)) > 0.0f;
    case Wheelie:
        return in.key(k::LeftShift) || in.key(k::RightShift) || padRides(GamepadButton::X) ||
               padRides(GamepadButton::RightShoulder);
    default:
        return false;
    }
}

void DesktopControls::apply(Control c, bool on) {
    switch (c) {
    case Accelerate: Constants::accel = on; break;
    case Brake: Constants::brake = on; break;
    case SteerLeft: Constants::steerleft = on; break;
    case SteerRight: Constants::steerright = on; break;
    case Wheelie: Constants::wheeling = on; break;
    default: break;
    }
}

float DesktopControls::stickSteer(float x) {
    const float past = std::abs(x) - stickDeadZone;
    if (past <= 0.0f) return 0.0f;
    return std::copysign(std::min(1.0f, past / (1.0f - stickDeadZone)), x);
}

void DesktopControls::update() {
    padStunts();
    for (int i = 0; i < Count; ++i) {
        const bool now = wanted(Control(i));
        if (now != held_[i]) apply(Control(i), now);
        held_[i] = now;
    }
    const engine::Input& in = engine().input();
    const bool digital = in.key('a') || in.key('d') || in.key(k::LeftArrow) || in.key(k::RightArrow) ||
                         in.gamepad().button(GamepadButton::DpadLeft) || in.gamepad().button(GamepadButton::DpadRight);
    reach_ = digital ? 0.0f : std::abs(stickSteer(in.gamepad().value(GamepadAxis::LeftX)));
    // A key the menus took this frame (Escape on the pause panel's Resume) is theirs alone.
    if (engine().ui().navigatedThisFrame()) return;
    if (in.keyDown(k::Escape) || in.keyDown('p') || in.gamepad().buttonDown(GamepadButton::Start)) togglePause();
}

void DesktopControls::lateUpdate() {
    if (reach_ <= 0.0f) return;
    if (!hub_) {
        engine::Object* o = scene().find("gameScenario");
        hub_ = engine::Handle<controlHub>(o ? o->getComponent<controlHub>() : nullptr);
    }
    if (controlHub* hub = hub_.get()) hub->Horizontal = std::clamp(hub->Horizontal, -reach_, reach_);
}

// The same paths as the HUD's pause button and the panel's Resume button.
void DesktopControls::togglePause() {
    if (engine().time().timeScale == 0.0f) {
        if (PausePanel* panel = scene().findObjectOfType<PausePanel>()) panel->Resume();
        return;
    }
    pauseRide();
}

// The window went to the back (another window took the focus, or it was minimised): the
// ride stops behind the pause panel, as if the player had pressed pause, and waits there.
void DesktopControls::onApplicationPause(bool paused) {
    if (paused && engine().time().timeScale != 0.0f) pauseRide();
}

void DesktopControls::pauseRide() {
    UIManager* ui = UIManager::Instance;
    engine::Object* hud = ui ? ui->hudmenu.get() : nullptr;
    if (!hud || !hud->activeInHierarchy()) return;
    if (inputcontrols* controls = scene().findObjectOfType<inputcontrols>()) controls->Pause();
}

} // namespace game

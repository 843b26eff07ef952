#include "game/input/DesktopControls.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/input/inputcontrols.h"
#include "game/menus/PausePanel.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(DesktopControls, "DesktopControls") {}

namespace k = engine::key;
using engine::GamepadAxis;
using engine::GamepadButton;

bool DesktopControls::wanted(Control c) const {
    const engine::Input& in = engine().input();
    const engine::Gamepad& pad = in.gamepad();
    switch (c) {
    case Accelerate:
        return in.key('w') || in.key(k::UpArrow) || pad.button(GamepadButton::A) || pad.button(GamepadButton::DpadUp) ||
               pad.value(GamepadAxis::RightTrigger) > triggerThreshold;
    case Brake:
        return in.key('s') || in.key(k::DownArrow) || pad.button(GamepadButton::B) || pad.button(GamepadButton::DpadDown) ||
               pad.value(GamepadAxis::LeftTrigger) > triggerThreshold;
    case SteerLeft:
        return in.key('a') || in.key(k::LeftArrow) || pad.button(GamepadButton::DpadLeft) ||
               pad.value(GamepadAxis::LeftX) < -stickThreshold;
    case SteerRight:
        return in.key('d') || in.key(k::RightArrow) || pad.button(GamepadButton::DpadRight) ||
               pad.value(GamepadAxis::LeftX) > stickThreshold;
    case Wheelie:
        return in.key(k::LeftShift) || in.key(k::RightShift) || pad.button(GamepadButton::X) ||
               pad.button(GamepadButton::RightShoulder);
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

void DesktopControls::update() {
    for (int i = 0; i < Count; ++i) {
        const bool now = wanted(Control(i));
        if (now != held_[i]) apply(Control(i), now);
        held_[i] = now;
    }
    const engine::Input& in = engine().input();
    if (in.keyDown(k::Escape) || in.keyDown('p') || in.gamepad().buttonDown(GamepadButton::Start)) togglePause();
}

// The same paths as the HUD's pause button and the panel's Resume button.
void DesktopControls::togglePause() {
    if (engine().time().timeScale == 0.0f) {
        if (PausePanel* panel = scene().findObjectOfType<PausePanel>()) panel->Resume();
        return;
    }
    UIManager* ui = UIManager::Instance;
    engine::Object* hud = ui ? ui->hudmenu.get() : nullptr;
    if (!hud || !hud->activeInHierarchy()) return;
    if (inputcontrols* controls = scene().findObjectOfType<inputcontrols>()) controls->Pause();
}

} // namespace game

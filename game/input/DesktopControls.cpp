/*
 * Turns keyboard and pad input into the shared ride flags in Constants, and pad stunt buttons into
 * key events. Each update first lets padStunts claim pad buttons through padKey_, then compares
 * what every control wants with held_ and writes the flags that differ. It also stores the stick's
 * push in reach_, which lateUpdate uses to cap the steering in controlHub. Pausing comes last and
 * goes through the pause panel or inputcontrols.
 */
#include "game/input/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/UiSystem.h"
#include "game/bike/controlHub.h"
#include "engine/kits/InputKit.h"
#include "game/input/ControlBindings.h"
#include "game/input/inputcontrols.h"
#include "game/menus/PausePanel.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(DesktopControls, "DesktopControls") {}

namespace k = engine::key;
using engine::GamepadAxis;
using engine::GamepadButton;

// Two lookups: the table gives the action for this button and shoulder state, then the stunt's
// default key is translated to the key bound now. A ride action gives 0, which padStunts takes as
// no stunt.
int DesktopControls::padStuntKey(GamepadButton b, bool shoulderHeld) {
    const ControlBindings& table = ControlBindings::active();
    const RideAction a = table.actionOfPad({b, shoulderHeld});
    return a != RideAction::Count && ControlBindings::isStunt(a) ? ControlBindings::stuntKey(ControlBindings::stuntDefaultKey(a)) : 0;
}

// Count would index one past the end of padKey_, so it is ruled out first. A button that is
// holding a stunt key down does not ride.
bool DesktopControls::padRides(GamepadButton b) const {
    return b != GamepadButton::Count && padKey_[int(b)] == 0 && engine().input().gamepad().button(b);
}

bool DesktopControls::padBound(int action) const {
    const PadBinding p = ControlBindings::active().pad(RideAction(action));
    return !p.withShoulder && padRides(p.button);
}

// The HUD's stunt buttons press the keys the pedals listen for now, and again whenever the
// table changes (the settings screen over the pause panel).
void DesktopControls::start() {
    for (engine::Object* o : scene().objects())
        if (auto* kit = o->getComponent<engine::KitKeyButton>())
            for (int i = 0; i < ControlBindings::actionCount; ++i)
                if (ControlBindings::stuntDefaultKey(RideAction(i)) == kit->keyCode) {
                    // The kit still has its default key here. It is kept because pointStuntButtons
                    // overwrites keyCode, and later rebindings are looked up from the default.
                    stuntButtons_.push_back({engine::Handle<engine::KitKeyButton>(kit), kit->keyCode});
                    break;
                }
    pointStuntButtons();
}

// Starts from the stored default key, not the kit's current one, so it can be run again after each
// change of the table.
void DesktopControls::pointStuntButtons() {
    bindingsSeen_ = ControlBindings::active().revision();
    for (StuntButton& b : stuntButtons_)
        if (engine::KitKeyButton* kit = b.kit.get()) kit->keyCode = ControlBindings::stuntKey(b.defaultKey);
}

// Runs before the pedals poll their keys: the bike is made after the HUD's canvas.
void DesktopControls::padStunts() {
    engine::Input& in = engine().input();
    const engine::Gamepad& pad = in.gamepad();
    const bool shoulder = pad.button(GamepadButton::LeftShoulder);
    for (int i = 0; i < int(GamepadButton::Count); ++i) {
        const GamepadButton b = GamepadButton(i);
        // The release sends the key stored at the press, so letting go of the shoulder or
        // rebinding in between cannot leave the old key down.
        if (padKey_[i] && !pad.button(b)) {
            in.keyEvent(padKey_[i], false);
            padKey_[i] = 0;
        }
        // The choice is made once, on the frame of the press. When padStuntKey gives 0 the slot
        // stays empty and the button counts as a ride control.
        if (pad.buttonDown(b) && !padKey_[i]) {
            padKey_[i] = padStuntKey(b, shoulder);
            if (padKey_[i]) in.keyEvent(padKey_[i], true);
        }
    }
}

bool DesktopControls::wanted(Control c) const {
    const engine::Input& in = engine().input();
    const engine::Gamepad& pad = in.gamepad();
    const ControlBindings& table = ControlBindings::active();
    switch (c) {
    case Accelerate:
        return table.held(in, RideAction::Accelerate) || padBound(int(RideAction::Accelerate)) ||
               pad.button(GamepadButton::DpadUp) || pad.value(GamepadAxis::RightTrigger) > triggerThreshold;
    case Brake:
        return table.held(in, RideAction::Brake) || padBound(int(RideAction::Brake)) ||
               pad.button(GamepadButton::DpadDown) || pad.value(GamepadAxis::LeftTrigger) > triggerThreshold;
    case SteerLeft:
        return table.held(in, RideAction::SteerLeft) || padBound(int(RideAction::SteerLeft)) ||
               stickSteer(pad.value(GamepadAxis::LeftX)) < 0.0f;
    case SteerRight:
        return table.held(in, RideAction::SteerRight) || padBound(int(RideAction::SteerRight)) ||
               stickSteer(pad.value(GamepadAxis::LeftX)) > 0.0f;
    case Wheelie:
        return table.held(in, RideAction::Wheelie) || padBound(int(RideAction::Wheelie)) ||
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

// With a dead zone of 0.2, a push of 0.6 is 0.4 past it, and 0.4 / 0.8 gives 0.5; -0.6 gives -0.5,
// and 0.2 or less gives 0.
float DesktopControls::stickSteer(float x) {
    const float past = std::abs(x) - stickDeadZone;
    if (past <= 0.0f) return 0.0f;
    return std::copysign(std::min(1.0f, past / (1.0f - stickDeadZone)), x);
}

void DesktopControls::update() {
    if (ControlBindings::active().revision() != bindingsSeen_) pointStuntButtons();
    // Has to run before the loop: wanted asks padRides, which reads padKey_. The other way round,
    // a stunt press would also set its ride flag for a frame.
    padStunts();
    for (int i = 0; i < Count; ++i) {
        const bool now = wanted(Control(i));
        if (now != held_[i]) apply(Control(i), now);
        held_[i] = now;
    }
    const engine::Input& in = engine().input();
    const ControlBindings& table = ControlBindings::active();
    // Keys and bound pad buttons steer to full lock, so they set the reach to 0, which lateUpdate
    // takes as no cap, even if the stick is pushed as well.
    const bool digital = table.held(in, RideAction::SteerLeft) || table.held(in, RideAction::SteerRight) ||
                         padBound(int(RideAction::SteerLeft)) || padBound(int(RideAction::SteerRight));
    reach_ = digital ? 0.0f : std::abs(stickSteer(in.gamepad().value(GamepadAxis::LeftX)));
    // A key the menus took this frame (Escape on the pause panel's Resume), or one a settings
    // screen is waiting for, is theirs alone.
    if (engine().ui().navigatedThisFrame() || engine().ui().navigationSuspended()) return;
    const PadBinding pause = table.pad(RideAction::Pause);
    // The shoulder must match the binding both ways: a pause button bound without it does nothing
    // while the left shoulder is held.
    const bool padPause = !pause.none() && in.gamepad().buttonDown(pause.button) &&
                          pause.withShoulder == in.gamepad().button(GamepadButton::LeftShoulder);
    if (table.pressed(in, RideAction::Pause) || padPause) togglePause();
}

void DesktopControls::lateUpdate() {
    if (reach_ <= 0.0f) return;
    if (!hub_) {
        engine::Object* o = scene().find("gameScenario");
        hub_ = engine::Handle<controlHub>(o ? o->getComponent<controlHub>() : nullptr);
    }
    // With a reach of 0.5, a Horizontal of 0.8 becomes 0.5 and one of 0.3 is left alone.
    if (controlHub* hub = hub_.get()) hub->Horizontal = std::clamp(hub->Horizontal, -reach_, reach_);
}

// The same paths as the HUD's pause button and the panel's Resume button.
void DesktopControls::togglePause() {
    // The settings screen (over the pause panel) is left by its own Back.
    if (scene().findObjectOfType<SettingsMenu>()) return;
    // A time scale of exactly 0 is read as paused. If no pause panel is found then, the press does
    // nothing.
    if (engine().time().timeScale == 0.0f) {
        if (PausePanel* panel = scene().findObjectOfType<PausePanel>()) panel->Resume();
        return;
    }
    pauseRide();
}

// The window went to the back (another window took the focus, or it was minimised): the
// ride stops behind the pause panel, as if the player had pressed pause, and waits there.
void DesktopControls::onApplicationPause(bool paused) {
    // Coming back to the window does not resume the ride, and a ride already stopped is not paused
    // again.
    if (paused && engine().time().timeScale != 0.0f) pauseRide();
}

// Pauses only while the HUD is active in the scene, so losing the focus in a menu without it
// changes nothing.
void DesktopControls::pauseRide() {
    UIManager* ui = UIManager::Instance;
    engine::Object* hud = ui ? ui->hudmenu.get() : nullptr;
    if (!hud || !hud->activeInHierarchy()) return;
    if (inputcontrols* controls = scene().findObjectOfType<inputcontrols>()) controls->Pause();
}

} // namespace game

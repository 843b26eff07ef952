#include "game/input/inputcontrols.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(inputcontrols, "inputcontrols") {
    t.field(ENGINE_MEMBER(speed));
    t.op(ENGINE_MEMBER(Acceldown))
        .op(ENGINE_MEMBER(Accelip))
        .op(ENGINE_MEMBER(Brakedown))
        .op(ENGINE_MEMBER(Brakeup))
        .op(ENGINE_MEMBER(steerrightdown))
        .op(ENGINE_MEMBER(steerrightup))
        .op(ENGINE_MEMBER(steerleftdown))
        .op(ENGINE_MEMBER(steerleftup))
        .op(ENGINE_MEMBER(swipeleftdown))
        .op(ENGINE_MEMBER(swipeleftdrag))
        .op(ENGINE_MEMBER(swipeup))
        .op(ENGINE_MEMBER(wheelingdown))
        .op(ENGINE_MEMBER(wheelingup))
        .op(ENGINE_MEMBER(Pause));
}

engine::Vec2 inputcontrols::pointerPosition() {
    // With one finger on the throttle and another on the steer button, the stroke belongs
    // to the second finger, not to the first touch that drives the pointer.
    if (const engine::PointerEventData* p = engine().ui().currentPointer()) return p->position;
    return engine().input().mousePosition();
}

void inputcontrols::Acceldown() { Constants::accel = true; }
void inputcontrols::Accelip() { Constants::accel = false; }
void inputcontrols::Brakedown() { Constants::brake = true; }
void inputcontrols::Brakeup() { Constants::brake = false; }
void inputcontrols::steerleftdown() { Constants::steerleft = true; }
void inputcontrols::steerleftup() { Constants::steerleft = false; }
void inputcontrols::wheelingdown() { Constants::wheeling = true; }
void inputcontrols::wheelingup() { Constants::wheeling = false; }

void inputcontrols::steerrightdown() {
    Constants::steerright = true;
    Constants::startpoint = pointerPosition().y;
    Constants::startime = engine().time().time;
}

// A downward stroke on the steer-right button sets the motor power: pixels per second, halved.
void inputcontrols::steerrightup() {
    Constants::steerright = false;
    Constants::endpoint = pointerPosition().y;
    Constants::endtime = engine().time().time;
    Constants::timedelta = Constants::endtime - Constants::startime;
    Constants::delta = Constants::startpoint - Constants::endpoint;
    // A press and release in one frame take no time; the power is then left as it was
    // rather than made infinite.
    if (Constants::delta > 0.0f && Constants::timedelta > 0.0f)
        Constants::bikespeed = Constants::delta / Constants::timedelta * 0.5f;
    engine().log().write("delta" + engine::fmt::general(Constants::delta));
}

void inputcontrols::swipeleftdown() {
    Constants::startpoint = pointerPosition().x;
    Constants::startime = engine().time().time;
}

// The strip steers toward the side of its touch-down point that the pointer is on.
void inputcontrols::swipeleftdrag() {
    Constants::endpoint = pointerPosition().x;
    Constants::endtime = engine().time().time;
    Constants::timedelta = Constants::endtime - Constants::startime;
    Constants::delta = Constants::startpoint - Constants::endpoint;
    if (Constants::delta > 0.0f) {
        Constants::steerleft = true;
        Constants::steerright = false;
    } else {
        Constants::steerright = true;
        Constants::steerleft = false;
    }
    engine().log().write("delta" + engine::fmt::general(Constants::delta));
}

void inputcontrols::swipeup() {
    Constants::steerleft = false;
    Constants::steerright = false;
}

// Held controls stay held under the pause menu.
void inputcontrols::Pause() {
    UIManager::InstantitatePrefab("PauseMenu");
    engine().time().timeScale = 0.0f;
    if (UIManager::Instance) UIManager::Instance->DisableHudmenu();
}

void inputcontrols::update() {
    if (!speed || Constants::bikespeed == shownSpeed_) return;
    shownSpeed_ = Constants::bikespeed;
    speed->text = engine::fmt::general(Constants::bikespeed);
}

} // namespace game

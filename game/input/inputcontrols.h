#pragma once
// The ride HUD's buttons: each operation is bound by name to one pointer event of one
// button and sets or clears the control flags of the shared game state. Also shows the
// motor power on the speed label and opens the pause menu.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace game {

class inputcontrols : public engine::Behaviour {
public:
    engine::Handle<engine::Text> speed;

    void Acceldown();
    void Accelip();
    void Brakedown();
    void Brakeup();
    void steerrightdown();
    void steerrightup();
    void steerleftdown();
    void steerleftup();
    void swipeleftdown();
    void swipeleftdrag();
    void swipeup();
    void wheelingdown();
    void wheelingup();
    void Pause();

    void update() override;

private:
    // Where the pointer that sent the event is (the mouse or the first touch otherwise).
    engine::Vec2 pointerPosition();
    float shownSpeed_ = -1.0f;
};

} // namespace game

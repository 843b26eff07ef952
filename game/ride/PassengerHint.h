#pragma once
// Tells the rider of a passenger errand what to do: at the start, where to stop; while the
// bike stands in a stopping zone, how many seconds are left until the circle is full (the
// circle fills by 0.001 a physics step, so an empty circle is 20 s); after the pick-up, where
// to go; and on the overlay, whether the passengers are climbing on or getting off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class PassengerHint : public engine::Behaviour {
public:
    engine::Handle<engine::Image> circle;
    engine::Handle<engine::Text> hint;
    engine::Handle<engine::Image> ring;
    engine::Handle<engine::Text> overlayText;
    float introSeconds = 7.0f;

    // Seconds of standing still left before a circle filled to `fill` is full.
    static int secondsLeft(float fill);

    void update() override;

private:
    float shownFor_ = 0.0f;
    int countdownShown_ = -1; // the seconds the countdown text says, so it is made once a second
    bool pickedUp_ = false;
    float sincePickup_ = 0.0f;
};

} // namespace game

/*
 * Picks the ride's passenger messages each frame from the circle's state: disabled means dropping
 * off, a fill above zero means a countdown is running. Otherwise the hint depends on whether the
 * pickup point is gone and for how long.
 */
#include "game/ride/PassengerHint.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Translation.h"

namespace game {

ENGINE_REGISTER(PassengerHint, "PassengerHint") {
    t.field(ENGINE_MEMBER(circle))
        .field(ENGINE_MEMBER(hint))
        .field(ENGINE_MEMBER(ring))
        .field(ENGINE_MEMBER(overlayText))
        .field(ENGINE_MEMBER(introSeconds));
}

// Takes the fill to grow by 0.001 each fixed step: at 0.75 with steps of 0.02 s, 250 steps remain,
// or 5 s. The small subtraction keeps a rounding error from showing 6.
int PassengerHint::secondsLeft(float fill) {
    const float steps = (1.0f - fill) / 0.001f;
    return static_cast<int>(std::ceil(steps * engine::Time::fixedDeltaTime - 1e-3f));
}

void PassengerHint::update() {
    const float dt = engine().time().deltaTime;
    shownFor_ += dt;
    const bool dropping = circle && !circle->enabled();
    const float fill = circle ? circle->fillAmount() : 0.0f;
    // Once set it stays set, which also ends the tag search.
    if (!pickedUp_ && !scene().findWithTag("pickuppoint")) pickedUp_ = true;
    if (pickedUp_) sincePickup_ += dt;
    if (ring) ring->setEnabled(!dropping && fill > 0.0f);
    if (overlayText) overlayText->text = dropping ? N_("THANKS FOR THE RIDE!") : N_("ALL ABOARD!");
    if (!hint) return;
    // Room for the longest line once, so switching lines in the ride makes no new string.
    if (hint->text.capacity() < 64) hint->text.reserve(64);
    // Outside a countdown this is -1, so the next countdown differs from it and writes its text at
    // once.
    const int countdown = fill > 0.0f && !dropping ? secondsLeft(fill) : -1;
    if (dropping) hint->text = "";
    else if (fill > 0.0f) {
        if (countdown != countdownShown_)
            hint->text = engine::fill(engine::tr("Stand still: {seconds} s"), {{"seconds", std::to_string(countdown)}});
    }
    else if (!pickedUp_ && shownFor_ < introSeconds) hint->text = N_("Stop in the green zone to pick up two passengers");
    else if (pickedUp_ && sincePickup_ > 3.5f && sincePickup_ < 3.5f + introSeconds) hint->text = N_("Take them to the orange zone");
    else hint->text = "";
    countdownShown_ = countdown;
}

} // namespace game

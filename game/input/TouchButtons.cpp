/*
 * Fades the on-screen ride buttons out when keys or a pad are used and back in on a touch or
 * click. start walks the child tree and stores each button's image, labels and original colours.
 * After that, update moves shown_ between 0 and 1 and apply repaints the buttons from those stored
 * colours, lighting the ones whose flag or key is held.
 */
#include "game/input/TouchButtons.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/kits/InputKit.h"
#include "engine/platform/Preferences.h"
#include "game/state/DesktopPrefs.h"
#include "engine/ui/EventTrigger.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"

namespace game {

// How the ride buttons look, for the runner's state dump.
[[maybe_unused]] static const bool buttonsReadout = addReadout("touchButtons", [](engine::Engine& e) -> nlohmann::json {
    auto* b = e.hasScene() ? e.scene().findObjectOfType<TouchButtons>() : nullptr;
    return b ? nlohmann::json(b->shown()) : nlohmann::json(nullptr);
});

// Initialising the static does the registering. The value is null when there is no scene or no
// TouchButtons in it.
[[maybe_unused]] static const bool hiddenReadout = addReadout("touchButtonsHidden", [](engine::Engine& e) -> nlohmann::json {
    auto* b = e.hasScene() ? e.scene().findObjectOfType<TouchButtons>() : nullptr;
    return b ? nlohmann::json(b->hidden()) : nlohmann::json(nullptr);
});

ENGINE_REGISTER(TouchButtons, "TouchButtons") {
    t.field(ENGINE_MEMBER(fadeSeconds))
        .field(ENGINE_MEMBER(outlineColor))
        .field(ENGINE_MEMBER(outlineWidth))
        .field(ENGINE_MEMBER(fadedLabelAlpha))
        .field(ENGINE_MEMBER(litWhiteness));
}

// Ties a button to the flag its press sets, by the name of the bound method. Other names give
// null, and such a button can still light through its key.
bool* TouchButtons::flagPressedBy(std::string_view op) {
    if (op == "Acceldown") return &Constants::accel;
    if (op == "Brakedown") return &Constants::brake;
    if (op == "steerleftdown") return &Constants::steerleft;
    if (op == "steerrightdown") return &Constants::steerright;
    if (op == "wheelingdown") return &Constants::wheeling;
    return nullptr;
}

void TouchButtons::start() {
    controls_.clear();
    for (engine::Transform* child : transform().children()) collect(*child);
    apply();
}

// Hidden buttons (the flip button waits hidden) are collected too.
void TouchButtons::collect(engine::Transform& t) {
    engine::Object& o = t.object();
    auto* trigger = o.getComponent<engine::EventTrigger>();
    auto* image = o.getComponent<engine::Image>();
    // A touch area drawn with nothing (the swipe panel) is no button: it stays unseen.
    if (trigger && image && image->color.w > 0.0f) {
        auto* keyButton = o.getComponent<engine::KitKeyButton>();
        Control c{image, image->color, nullptr, engine::Handle<engine::KitKeyButton>(keyButton), {}};
        // The first press binding with a known flag wins; later ones are passed over.
        for (const engine::UiBinding& b : trigger->entries)
            if (b.event == engine::PointerEventType::Down && !c.flag) c.flag = flagPressedBy(b.op);
        scratch_.clear();
        o.getComponentsInChildren(scratch_, true);
        for (engine::Text* text : scratch_) c.labels.push_back({text, text->color});
        controls_.push_back(std::move(c));
        // The walk stops at a button, since the texts below it are already its labels.
        return;
    }
    for (engine::Transform* child : t.children()) collect(*child);
}

bool TouchButtons::keysUsed() const {
    const engine::Input& in = engine().input();
    if (in.anyKeyOrButtonDown()) return true;
    const engine::Gamepad& pad = in.gamepad();
    // An axis has to pass half way, so a slight drift of the stick does not hide the buttons.
    for (float v : pad.axis)
        if (std::fabs(v) > 0.5f) return true;
    return false;
}

void TouchButtons::update() {
    const engine::Input& in = engine().input();
    // A finger or a click on the screen: the buttons are what the player is using.
    if (in.mouseButtonDown(0) || in.touchCount() > 0) wantShown_ = true;
    else if (!in.touchScreen() && keysUsed()) wantShown_ = false;
    // Unscaled time keeps the fade going while the game is paused. With fadeSeconds at 0.5, a
    // frame of 0.02 s moves it by 0.04, so a full fade takes 25 frames; 0 or less switches at
    // once.
    const float step = fadeSeconds > 0.0f ? engine().time().unscaledDeltaTime / fadeSeconds : 1.0f;
    shown_ = wantShown_ ? std::min(1.0f, shown_ + step) : std::max(0.0f, shown_ - step);
    hidden_ = !engine().preferences().getBool(prefs::touchButtons, true);
    apply();
}

void TouchButtons::apply() {
    for (Control& c : controls_) {
        engine::Image* image = c.image.get();
        if (!image) continue;
        // The flag is shared, so a button also lights when the keyboard or pad sets it.
        const bool lit = (c.flag && *c.flag) || (c.key && engine::InputKit::getKey(c.key->keyCode));
        // Faded buttons are frames in the outline colour; lit ones fill in, a little whiter.
        const engine::Vec4 full = lit ? engine::Vec4(glm::mix(engine::Vec3(c.color), engine::Vec3(1.0f), litWhiteness),
                                                     std::max(c.color.w, 0.9f))
                                      : c.color;
        // A lit button is painted in full even when the rest have faded.
        const float t = lit ? 1.0f : shown_;
        image->fillCenter = lit || shown_ >= 0.5f;
        image->outlineWidth = outlineWidth;
        image->color = glm::mix(outlineColor, full, t);
        // Switched off in the settings: not drawn and not pressed; the keys still light nothing.
        image->raycastTarget = !hidden_;
        // Must follow the mix above, which would otherwise bring the alpha back.
        if (hidden_) image->color.w = 0.0f;
        // Labels fade to fadedLabelAlpha, not to nothing: at 0.4, a label with alpha 1 has 0.4 +
        // 0.6 * 0.5 = 0.7 half way.
        for (Label& l : c.labels)
            if (engine::Text* text = l.text.get())
                text->color = engine::Vec4(engine::Vec3(l.color), hidden_ ? 0.0f : l.color.w * (fadedLabelAlpha + (1.0f - fadedLabelAlpha) * t));
    }
}

} // namespace game

/*
 * Watches the engine's quality level instead of the button presses, so a change made elsewhere
 * relights the row as well. start() takes in each button's resting colour and the current level,
 * and update() acts only when the level differs from the last one seen.
 */
#include "game/menus/QualityButtons.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Image.h"
#include "game/state/DesktopPrefs.h"
#include "game/state/GameReadouts.h"

namespace game {

ENGINE_REGISTER(QualityButtons, "QualityButtons") {
    t.field(ENGINE_MEMBER(low))
        .field(ENGINE_MEMBER(medium))
        .field(ENGINE_MEMBER(high))
        .field(ENGINE_MEMBER(onColor));
}

namespace {
// Ordered low, medium, high, and the index is shared with images_, offColors_ and lit_. Level 2
// gives lit_ 1, "medium"; level 3 matches nothing, so lit_ stays -1 and the readout's "lit" is
// null.
constexpr int kLevels[3] = {0, 2, 5};

// The engine's level and the button lit for it, for the runner's state dump.
[[maybe_unused]] const bool qualityReadout = addReadout("quality", [](engine::Engine& e) -> nlohmann::json {
    auto* q = e.hasScene() ? e.scene().findObjectOfType<QualityButtons>() : nullptr;
    const char* names[] = {"low", "medium", "high"};
    return {{"level", e.qualityLevel()}, {"lit", q && q->lit() >= 0 ? nlohmann::json(names[q->lit()]) : nlohmann::json()}};
});
} // namespace

void QualityButtons::start() {
    const engine::Handle<engine::Object>* buttons[3] = {&low, &medium, &high};
    for (int i = 0; i < 3; ++i) {
        engine::Object* o = buttons[i]->get();
        images_[i] = o ? o->getComponent<engine::Image>() : nullptr;
        // Has to be read before show() paints the button, or the lit colour would be kept as its
        // resting one.
        if (images_[i]) offColors_[i] = images_[i]->color;
    }
    // Noting the starting level keeps update() from storing it as if the player had just chosen
    // it.
    seen_ = engine().qualityLevel();
    show(seen_);
}

void QualityButtons::update() {
    const int level = engine().qualityLevel();
    if (level == seen_) return;
    seen_ = level;
    show(level);
    // Changed while the menu is up: the player pressed one of the buttons.
    engine().preferences().set(prefs::qualityLevel, level);
}

void QualityButtons::show(int level) {
    lit_ = -1;
    for (int i = 0; i < 3; ++i) {
        if (kLevels[i] == level) lit_ = i;
        if (images_[i]) images_[i]->color = kLevels[i] == level ? onColor : offColors_[i];
    }
}

} // namespace game

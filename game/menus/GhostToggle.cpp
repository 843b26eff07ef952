/*
 * Shows the stored ghost setting when it starts, and on each press flips the setting and updates
 * the label to match.
 */
#include "game/menus/GhostToggle.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Translation.h"
#include "game/menus/UIManager.h"
#include "game/replay/ReplayFolder.h"

namespace game {

ENGINE_REGISTER(GhostToggle, "GhostToggle") {
    t.field(ENGINE_MEMBER(label));
    t.op(ENGINE_MEMBER(Toggle));
}

void GhostToggle::start() { show(ghostEnabled(engine())); }

void GhostToggle::Toggle() {
    // The state is read afresh on each press, since this object keeps no copy of it.
    const bool on = !ghostEnabled(engine());
    setGhostEnabled(engine(), on);
    show(on);
    if (UIManager::Instance) UIManager::Instance->btnsound();
}

void GhostToggle::show(bool on) {
    if (label) label->text = on ? N_("GHOST: ON") : N_("GHOST: OFF");
}

} // namespace game

/*
 * Writes the game version with a leading v into its own object's Text at start; without one it
 * does nothing.
 */
#include "game/menus/VersionLabel.h"

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/state/GameVersion.h"

namespace game {

ENGINE_REGISTER(VersionLabel, "VersionLabel") {}

void VersionLabel::start() {
    if (auto* text = object().getComponent<engine::Text>()) text->text = std::string("v") + gameVersion;
}

} // namespace game

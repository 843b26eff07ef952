/*
 * Points the inherited screen at mode 2's counter, which LevelSelection::start() reads through
 * unlockKey().
 */
#include "game/menus/LevelSelection1.h"

#include "engine/core/TypeRegistry.h"
#include "game/state/SettingsKeys.h"

namespace game {

ENGINE_REGISTER(LevelSelection1, "LevelSelection1") { t.base<LevelSelection>(); }

const char* LevelSelection1::unlockKey() const { return keys::unlocklevels1; }

} // namespace game

/*
 * Passes the name given by the caller to the menu manager, leaving the current screen alone.
 */
#include "game/menus/OpenMenu.h"

#include "engine/core/TypeRegistry.h"
#include "game/menus/UIManager.h"

namespace game {

ENGINE_REGISTER(OpenMenu, "OpenMenu") { t.op(ENGINE_MEMBER(Open)); }

void OpenMenu::Open(const std::string& name) { UIManager::InstantitatePrefab(name); }

} // namespace game

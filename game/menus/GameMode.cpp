/*
 * Stores the chosen mode, opens the level selection that belongs to it and destroys this menu,
 * while Back opens the main menu and leaves the stored mode alone.
 */
#include "game/menus/GameMode.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "game/menus/UIManager.h"
#include "game/state/SettingsKeys.h"

namespace game {

ENGINE_REGISTER(GameMode, "GameMode") {
    t.op(ENGINE_MEMBER(Mode1)).op(ENGINE_MEMBER(Mode2)).op(ENGINE_MEMBER(Back));
}

void GameMode::Mode1() { choose(1, "LevelSelection"); }
void GameMode::Mode2() { choose(2, "LevelSelection1"); }

void GameMode::choose(int mode, const char* levelSelection) {
    // LevelClearMenu reads this value later to pick the unlock counter and the best-time table.
    engine().settings().setInt(keys::Mode, mode);
    if (UIManager::Instance) UIManager::Instance->btnsound();
    UIManager::InstantitatePrefab(levelSelection);
    scene().destroy(object());
}

void GameMode::Back() {
    UIManager::InstantitatePrefab("MainMenu");
    scene().destroy(object());
}

} // namespace game

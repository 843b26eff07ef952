/*
 * Silences the ride through the listener volume when the panel starts, and lifts that again on
 * every way out. No earlier volume is remembered: Music() works the levels out from the stored
 * switches, so each exit has to call it or the game stays mute.
 */
#include "game/menus/PausePanel.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/menus/StoredVolumes.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(PausePanel, "PausePanel") {
    t.field(ENGINE_MEMBER(bgmusic));
    t.op(ENGINE_MEMBER(Resume)).op(ENGINE_MEMBER(Restart)).op(ENGINE_MEMBER(MainhMenu));
}

void PausePanel::start() {
    engine().audio().setListenerVolume(0.0f);
    engine::Object* music = scene().findWithTag("menumusic");
    // Looked up afresh on each start, so a bound source is replaced, by null if no object carries
    // the tag.
    bgmusic = music ? music->getComponent<engine::AudioSource>() : nullptr;
}

void PausePanel::Music() {
    StoredVolumes::applyMusic(engine(), bgmusic.get());
    StoredVolumes::applySound(engine());
}

void PausePanel::Resume() {
    engine().time().timeScale = 1.0f;
    if (UIManager::Instance) {
        UIManager::Instance->Enablehudmenu();
        UIManager::Instance->btnsound();
    }
    Music();
    scene().destroy(object());
}

void PausePanel::Restart() {
    engine().time().timeScale = 1.0f;
    // Has to be set before SceneToLoad(); 1 is the ride, 0 the main menu.
    Constants::scenetoload = 1;
    UIManager::InstantitatePrefab("Loading");
    if (UIManager::Instance) UIManager::Instance->btnsound();
    Music();
    UIManager::SceneToLoad();
}

// Leaves the time scale alone; MainMenu::start() sets it to 1.
void PausePanel::MainhMenu() {
    Constants::scenetoload = 0;
    UIManager::InstantitatePrefab("Loading");
    UIManager::SceneToLoad();
    if (UIManager::Instance) UIManager::Instance->btnsound();
    Music();
    scene().destroy(object());
}

} // namespace game

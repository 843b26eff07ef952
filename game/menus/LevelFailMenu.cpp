#include "game/menus/LevelFailMenu.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Translation.h"
#include "game/menus/StoredVolumes.h"
#include "game/menus/UIManager.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"

namespace game {

// Whether an open fail menu offers Respawn, for the runner's state dump.
[[maybe_unused]] static const bool respawnReadout = addReadout("respawnOffered", [](engine::Engine& e) -> nlohmann::json {
    auto* menu = e.hasScene() ? e.scene().findObjectOfType<LevelFailMenu>() : nullptr;
    if (!menu) return nullptr;
    return menu->respawnbutton && menu->respawnbutton->activeSelf();
});

// What an open fail menu gives as the reason.
[[maybe_unused]] static const bool reasonReadout = addReadout("failReason", [](engine::Engine& e) -> nlohmann::json {
    auto* menu = e.hasScene() ? e.scene().findObjectOfType<LevelFailMenu>() : nullptr;
    return menu && menu->reason ? nlohmann::json(menu->reason->text) : nlohmann::json(nullptr);
});

ENGINE_REGISTER(LevelFailMenu, "LevelFailMenu") {
    t.field(ENGINE_MEMBER(respawnbutton)).field(ENGINE_MEMBER(reason));
    t.op(ENGINE_MEMBER(Restart)).op(ENGINE_MEMBER(MainMenu)).op(ENGINE_MEMBER(Respawn));
}

namespace {
// The running level's remaining time; none for a level number outside the table.
bool timeLeft(float& out) {
    const int index = Constants::currentlevel - 1;
    if (index < 0 || index >= static_cast<int>(Constants::leveltime.size())) return false;
    out = Constants::leveltime[static_cast<size_t>(index)];
    return true;
}
} // namespace

const char* LevelFailMenu::failReason(bool hurdle, float timeLeft) {
    if (hurdle) return N_("You hit a hurdle");
    if (timeLeft <= 1.0f) return N_("Time is up");
    return "";
}

void LevelFailMenu::start() {
    if (UIManager::Instance) UIManager::Instance->DisableHudmenu();
    float left = 0.0f;
    if (reason) {
        // A crash on a hurdle is the reason even when the clock ran out while the rider was down.
        const auto* course = scene().findObjectOfType<playercontrol>();
        const bool hurdle = Constants::hurdle || (course && course->hurdleFailed());
        const bool clocked = timeLeft(left);
        if (const char* why = failReason(hurdle, clocked ? left : 0.0f); *why) reason->text = why;
    }
    if (Constants::respawntriggered && timeLeft(left) && left > 5.0f && respawnbutton) respawnbutton->setActive(true);
    player = scene().findWithTag("Player");
    engine().time().timeScale = 0.0f;
    engine().audio().setListenerVolume(0.0f);
}

void LevelFailMenu::Restart() {
    Constants::scenetoload = 1;
    if (UIManager::Instance) UIManager::Instance->btnsound();
    UIManager::SceneToLoad();
}

void LevelFailMenu::MainMenu() {
    Constants::scenetoload = 0;
    UIManager::InstantitatePrefab("Loading");
    if (UIManager::Instance) UIManager::Instance->btnsound();
    UIManager::SceneToLoad();
    scene().destroy(object());
}

void LevelFailMenu::Respawn() {
    engine::Object* bike = player.get();
    if (!bike) return;
    engine().time().timeScale = 1.0f;
    bike->transform().setPosition(Constants::respawnpos);
    bike->transform().setEulerAngles(Constants::respawnrot);
    if (UIManager::Instance) UIManager::Instance->Enablehudmenu();
    auto* rb = bike->getComponent<engine::Rigidbody>();
    if (rb) rb->setKinematic(true);
    Constants::accel = false;
    Constants::brake = false;
    Constants::steerleft = false;
    Constants::steerright = false;
    if (rb) rb->setKinematic(false);
    // Putting the bike back is not enough to ride on: the crash itself has to end.
    if (auto* course = bike->getComponent<playercontrol>()) course->respawned();
    checkvolume();
    scene().destroy(object());
}

void LevelFailMenu::checkvolume() { StoredVolumes::applySound(engine()); }

} // namespace game

/*
 * Frees and labels the level buttons, then turns a press into a ride. start() reaches the unlock
 * counter and the best times through the virtual unlockKey() and mode(), so a derived selection
 * only has to replace those two. The chosen level travels to the next scene in Constants, and each
 * way out puts up the following menu before this one is destroyed.
 */
#include "game/menus/LevelSelection.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/menus/UIManager.h"
#include "game/state/BestTimes.h"
#include "game/state/Constants.h"
#include "game/state/SettingsKeys.h"

namespace game {

ENGINE_REGISTER(LevelSelection, "LevelSelection") {
    t.field(ENGINE_MEMBER(backBtnInstantiate))
        .field(ENGINE_MEMBER(nextBtnInstantiate))
        .field(ENGINE_MEMBER(buttons));
    t.op(ENGINE_MEMBER(SelectLevel)).op(ENGINE_MEMBER(Back)).op(ENGINE_MEMBER(Next));
}

namespace {
void clickSound() {
    if (UIManager::Instance) UIManager::Instance->btnsound();
}
} // namespace

const char* LevelSelection::unlockKey() const { return keys::unlocklevels; }

void LevelSelection::start() {
    const int open = engine().settings().getInt(unlockKey());
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The counter works as the highest open index: 0 opens level 1 alone, 3 opens levels 1 to
        // 4. Later buttons keep the state the template gave them.
        if (open < static_cast<int>(i)) continue;
        engine::Button* b = buttons[i].get();
        if (!b) continue;
        b->interactable = true;
        if (engine::Transform* lock = b->transform().child(0)) lock->object().setActive(false);
    }
    showBestTimes();
}

void LevelSelection::showBestTimes() {
    const BestTimes& times = BestTimes::of(engine().settings());
    // Button i is level i + 1, as the content binds them.
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* b = buttons[i].get();
        if (!b) continue;
        // A null result means no ride is kept for that level, which blanks the label and hides the
        // mark.
        const BestRide* best = times.best(mode(), static_cast<int>(i) + 1);
        if (engine::Transform* label = b->transform().find("BestTime"))
            if (auto* text = label->object().getComponent<engine::Text>()) text->text = best ? BestTimes::format(best->seconds) : "";
        if (engine::Transform* mark = b->transform().find("Cleared")) mark->object().setActive(best != nullptr);
    }
}

void LevelSelection::SelectLevel(int levelno) {
    // The ride indexes its time table by the level: a button bound to a level that does not
    // exist must not get that far.
    if (levelno < 1 || levelno > static_cast<int>(Constants::levelTimeTable.size())) {
        engine().log().write("no level " + std::to_string(levelno));
        return;
    }
    // SceneToLoad() takes no argument, so the level and the scene have to be set before it is
    // called.
    Constants::currentlevel = levelno;
    Constants::scenetoload = 1;
    UIManager::InstantitatePrefab(nextBtnInstantiate);
    UIManager::SceneToLoad();
    clickSound();
    scene().destroy(object());
}

void LevelSelection::leaveFor(const std::string& menu) {
    UIManager::InstantitatePrefab(menu);
    clickSound();
    scene().destroy(object());
}

void LevelSelection::Back() { leaveFor(backBtnInstantiate); }
void LevelSelection::Next() { leaveFor(nextBtnInstantiate); }

} // namespace game

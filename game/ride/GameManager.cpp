/*
 * Spawns the bike and level in awake(), so that start() can look up the player and course among
 * them, then puts the shared Constants back to their values for a new ride. From then on update()
 * takes frame time off the current level's entry in Constants::leveltime and writes it to the
 * timer text. When that time runs out with no result decided, the fail menu opens once.
 */
#include "game/ride/GameManager.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "game/menus/StoredVolumes.h"
#include "game/menus/UIManager.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

GameManager* GameManager::instance = nullptr;

[[maybe_unused]] static const bool timerReadout = addReadout("timerText", [](engine::Engine&) -> nlohmann::json {
    if (!GameManager::instance || !GameManager::instance->timer) return nullptr;
    return GameManager::instance->timer->text;
});

ENGINE_REGISTER(GameManager, "GameManager") {
    t.field(ENGINE_MEMBER(bgmusic))
        .field(ENGINE_MEMBER(timer))
        .field(ENGINE_MEMBER(scene1))
        .field(ENGINE_MEMBER(scene2))
        .field(ENGINE_MEMBER(cars))
        .field(ENGINE_MEMBER(levelpos))
        .field(ENGINE_MEMBER(levelgroundpos));
}

void GameManager::awake() {
    engine().time().timeScale = 1.0f;
    instance = this;
    InstantiateBike();
    InstantiateLevel();
}

void GameManager::onDestroy() {
    // Clears the pointer only if it is still this one, so a manager that woke before this one was
    // destroyed keeps its place.
    if (instance == this) instance = nullptr;
}

// The bike number is shifted and the level number is not: currentcar 0 loads Bikes/bike1,
// currentlevel 1 loads Levels/Level01.
void GameManager::InstantiateBike() { engine().instantiate(bikePath(Constants::currentcar)); }

void GameManager::InstantiateLevel() { engine().instantiate(levelPath(Constants::currentlevel)); }

void GameManager::start() {
    player = scene().findWithTag("Player");
    course_ = scene().findObjectOfType<playercontrol>();
    once = false;
    Constants::accel = false;
    Constants::brake = false;
    Constants::steerleft = false;
    Constants::steerright = false;
    Constants::respawntriggered = false;
    Constants::hurdle = false;
    Constants::treefall = false;
    Constants::wheeling = false;
    Constants::checkpointcounter = 0;
    // Timer() counts down in leveltime itself, so it is refilled here; otherwise a second try
    // would begin with the time left from the first.
    Constants::leveltime = Constants::levelTimeTable;

    StoredVolumes::applyMusic(engine(), bgmusic.get());
    StoredVolumes::applySound(engine());
    auto& settings = engine().settings();
    if (settings.getInt(keys::Mode) == 1)
        if (engine::Object* map = scene().findWithTag("map")) map->setActive(false);
}

void GameManager::update() { Timer(); }

void GameManager::Timer() {
    const int index = Constants::currentlevel - 1;
    // The level number comes from the menus; one outside the table has no clock to run.
    if (index < 0 || index >= static_cast<int>(Constants::leveltime.size())) return;
    float& t = Constants::leveltime[static_cast<size_t>(index)];
    // Time is up at one second or less, not at zero. The text is written after the subtraction, so
    // it can read 00:00 before the next frame takes the other branch.
    if (t > 1.0f) {
        t -= engine().time().deltaTime;
        minutes = static_cast<int>(std::floor(t / 60.0f));
        // 125.4 seconds gives 2 minutes and 5 seconds, shown as 02:05.
        const int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
        if (timer) timer->text = engine::fmt::twoDigits(minutes) + ":" + engine::fmt::twoDigits(seconds);
    } else if (!once) {
        // A rider who passed the finish with the last second running has won: the clear menu
        // is on its way and the clock must not turn that into a fail.
        if (course_ && course_->resultDecided()) return;
        UIManager::InstantitatePrefab("LevelFailMenu");
        once = true;
    }
}

} // namespace game

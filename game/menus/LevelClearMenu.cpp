/*
 * Settles a cleared level. When the menu starts it launches the count-up, then at once pays the
 * reward, raises the unlock counter, hides the HUD, mutes the sound and records the ride time. The
 * count-up only changes the label, so leaving early loses no coins. The three buttons pass their
 * target through Constants::scenetoload, which must be set before UIManager::SceneToLoad is
 * called.
 */
#include "game/menus/LevelClearMenu.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/core/Translation.h"
#include "game/menus/UIManager.h"
#include "game/ride/playercontrol.h"
#include "game/state/BestTimes.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

// The count-up label of an open clear menu, for the runner's state dump.
[[maybe_unused]] static const bool scoreReadout = addReadout("clearScore", [](engine::Engine& e) -> nlohmann::json {
    auto* menu = e.hasScene() ? e.scene().findObjectOfType<LevelClearMenu>() : nullptr;
    return menu && menu->score ? nlohmann::json(menu->score->text) : nlohmann::json(nullptr);
});

// The times an open clear menu shows.
[[maybe_unused]] static const bool timesReadout = addReadout("clearTimes", [](engine::Engine& e) -> nlohmann::json {
    auto* menu = e.hasScene() ? e.scene().findObjectOfType<LevelClearMenu>() : nullptr;
    if (!menu) return nullptr;
    auto text = [](const engine::Handle<engine::Text>& t) { return t ? nlohmann::json(t->text) : nlohmann::json(nullptr); };
    return {{"time", text(menu->rideTime)}, {"best", text(menu->bestTime)},
            {"newBest", menu->newBest && menu->newBest->activeSelf()}};
});

ENGINE_REGISTER(LevelClearMenu, "LevelClearMenu") {
    t.field(ENGINE_MEMBER(score))
        .field(ENGINE_MEMBER(add))
        .field(ENGINE_MEMBER(rideTime))
        .field(ENGINE_MEMBER(bestTime))
        .field(ENGINE_MEMBER(newBest));
    t.op(ENGINE_MEMBER(Next)).op(ENGINE_MEMBER(Restart)).op(ENGINE_MEMBER(MainMenu));
}

// Each mode has its own unlock counter; every mode value other than 1 uses the second one.
const char* LevelClearMenu::unlockKey(int mode) { return mode == 1 ? keys::unlocklevels : keys::unlocklevels1; }

// Moves the counter up by at most one per clear, and only when the cleared level lies above it:
// counter 3 with level 4 gives 4, counter 4 with level 4 stays 4. A counter at 15 is never raised.
int LevelClearMenu::raisedUnlock(int counter, int level) {
    return (counter != 15 && counter < level) ? counter + 1 : counter;
}

// Gives the labels translated text before start runs; the zero time is replaced once recordTime
// has the real one.
void LevelClearMenu::awake() {
    if (rideTime) rideTime->text = engine::fill(engine::tr("Time  {time}"), {{"time", BestTimes::format(0.0f)}});
    if (score) score->text = engine::fill(engine::tr("Score  {score}"), {{"score", std::to_string(add)}});
}

void LevelClearMenu::start() {
    engine().scheduler().start(*this, Reward());
    auto& settings = engine().settings();
    {
        // The reward and the next level are saved together.
        engine::SettingsStore::Batch clear(settings);
        // Paid here, once, whatever the player presses next: the count-up is only for show.
        const int coins = settings.getInt(keys::score) + Constants::reward;
        settings.setInt(keys::score, coins);
        engine().log().write("playerpre" + std::to_string(coins));
        const char* key = unlockKey(settings.getInt(keys::Mode));
        const int counter = settings.getInt(key);
        const int raised = raisedUnlock(counter, Constants::currentlevel);
        if (raised != counter) settings.setInt(key, raised);
    }
    if (UIManager::Instance) UIManager::Instance->DisableHudmenu();
    engine().audio().setListenerVolume(0.0f);
    recordTime();
}

void LevelClearMenu::recordTime() {
    auto* course = scene().findObjectOfType<playercontrol>();
    if (newBest) newBest->setActive(false);
    // The clock stopped when the ride was cleared, not when this menu came a second later.
    const float seconds = course && course->finishTime >= 0.0f ? course->finishTime : playercontrol::rideSeconds();
    auto& settings = engine().settings();
    const int mode = BestTimes::modeOf(settings.getInt(keys::Mode));
    BestTimes& times = BestTimes::of(settings);
    const BestRide* before = times.best(mode, Constants::currentlevel);
    // The old time is copied out before record runs, because record may change the entry that
    // before points to. A value of -1 stands for no earlier ride.
    const float previous = before ? before->seconds : -1.0f;
    const bool best = times.record(mode, Constants::currentlevel, seconds,
                                   course ? course->checkpointTimes : std::vector<float>{});
    if (rideTime) rideTime->text = engine::fill(engine::tr("Time  {time}"), {{"time", BestTimes::format(seconds)}});
    // Looked up again after recording, so the label shows whichever time was kept: this ride's if
    // it was the best, otherwise the older one. The previous time is added only when a real one
    // was beaten.
    if (const BestRide* kept = times.best(mode, Constants::currentlevel); kept && bestTime)
        bestTime->text = best && previous > 0.0f
                             ? engine::fill(engine::tr("Best  {best}  (was {previous})"),
                                            {{"best", BestTimes::format(kept->seconds)}, {"previous", BestTimes::format(previous)}})
                             : engine::fill(engine::tr("Best  {best}"), {{"best", BestTimes::format(kept->seconds)}});
    if (newBest) newBest->setActive(best);
}

// Makes as many passes as there are coins in the reward, but add grows by 5 a pass. With a reward
// of 100 and add starting at 0, the label is full after 20 passes and the other 80 only wait.
engine::Routine LevelClearMenu::Reward() {
    // Real-time waits: the menu holds the game clock at 0 while it counts.
    for (int pass = 0; pass < Constants::reward; ++pass) {
        if (add < Constants::reward) {
            add += 5;
            if (score) score->text = engine::fill(engine::tr("Score  {score}"), {{"score", std::to_string(add)}});
        }
        co_await engine::WaitRealSeconds{0.01f};
    }
}

void LevelClearMenu::Next() {
    // Level 15 is the last: from there Next goes to scene 0 and leaves currentlevel alone. From
    // level 14 it moves to 15 and loads scene 1.
    if (Constants::currentlevel == 15) {
        Constants::scenetoload = 0;
    } else {
        Constants::currentlevel += 1;
        Constants::scenetoload = 1;
    }
    if (UIManager::Instance) UIManager::Instance->btnsound();
    UIManager::InstantitatePrefab("Loading");
    UIManager::SceneToLoad();
}

void LevelClearMenu::Restart() {
    // currentlevel is left as it is, so the same level is ridden again.
    Constants::scenetoload = 1;
    if (UIManager::Instance) UIManager::Instance->btnsound();
    UIManager::InstantitatePrefab("Loading");
    UIManager::SceneToLoad();
}

void LevelClearMenu::MainMenu() {
    Constants::scenetoload = 0;
    UIManager::InstantitatePrefab("Loading");
    UIManager::SceneToLoad();
    if (UIManager::Instance) UIManager::Instance->btnsound();
    scene().destroy(object());
}

} // namespace game

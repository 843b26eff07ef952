// The clear, fail and pause menus over a ride: the reward and the unlock counters, the count-up,
// the buttons' ways out, the respawn offer and the volumes put back from the stored switches.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/bike/controlHub.h"
#include "game/menus/LevelClearMenu.h"
#include "game/menus/LevelFailMenu.h"
#include "game/menus/PausePanel.h"
#include "game/menus/UIManager.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

namespace {

// Each test drives a real engine over a small hand-built scene: a menu is instantiated by name
// through the UIManager, frames are run, a button's operation is called by name, and the results
// are read from the static Constants, the settings store and the scene. Constants are static and
// outlive a test, so SetUp has to reset them before anything else is arranged.
class Menus : public ::testing::Test {
protected:
    // Loops also call this by hand to begin each case on a fresh scene. The engine and its log
    // capture stay the same, and no settings key is written here, so a case must write the keys it
    // depends on after the call.
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = 4;
        // Levels count from 1 and this table from 0, so level 4, chosen above, has its remaining
        // time at leveltime[3], the entry the respawn tests write.
        Constants::leveltime = Constants::levelTimeTable;
        engine.openEmptyScene(1);
        // The fail menu leaves the scale at 0; without this the next case in a loop would begin
        // with a stopped game clock.
        engine.time().timeScale = 1.0f;
        Scene& s = engine.scene();
        hud = &s.createObject("HUD");
        // The UIManager hides and shows whatever hudmenu refers to, so the tests can follow a
        // menu's effect through hud->activeSelf().
        s.createObject("UIManager").addComponent<game::UIManager>().hudmenu = hud;
        Object& music = s.createObject("RideMusic");
        music.setTag("menumusic");
        this->music = &music.addComponent<AudioSource>();
    }
    // Runs one frame after instantiating, so that the menu's own start has done its work before
    // the caller looks. The instance is found by the prefab name plus "(Clone)"; the result is
    // null if there is no such object.
    Object* open(const std::string& menu) {
        game::UIManager::InstantitatePrefab(menu);
        run(1 / 60.0);
        return engine.scene().find(menu + "(Clone)");
    }
    // Rounds to whole frames at 60 a second, with one as the minimum: 0.5 s gives int(30.5) = 30
    // frames, and 1/60 s gives int(1.5) = 1.
    void run(double realSeconds) {
        const int n = std::max(1, static_cast<int>(realSeconds * 60 + 0.5));
        for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
    }
    // The menu must exist and carry a T, since the reference is taken from the component found on
    // it.
    template <class T>
    T& behaviourOf(Object* menu) {
        EXPECT_NE(menu, nullptr);
        return *menu->getComponent<T>();
    }
    std::string scoreText(Object* menu) { return menu->transform().find("Panel/Score")->object().getComponent<Text>()->text; }
    // Asks the engine at each call, so that after setSettings in the one-save test this is the new
    // store.
    SettingsStore& settings() { return engine.settings(); }

    Engine engine;
    // Has to be declared after the engine it is built from: members are constructed in this order
    // and destroyed in reverse, so the engine outlives the capture.
    testing_support::LogCapture log{engine};
    Object* hud = nullptr;
    AudioSource* music = nullptr;
};

} // namespace

// Mode 1 has a counter of its own, while modes 0 and 2 share the other one.
TEST(ClearMenuRules, EachModeKeepsItsOwnUnlockCounter) {
    EXPECT_STREQ(game::LevelClearMenu::unlockKey(1), "unlocklevels");
    EXPECT_STREQ(game::LevelClearMenu::unlockKey(2), "unlocklevels1");
    EXPECT_STREQ(game::LevelClearMenu::unlockKey(0), "unlocklevels1");
    struct Case { int counter, level, raised; };
    // In each row the result is the larger of the two numbers: clearing level 4 with the counter
    // at 3 gives 4, while replaying level 2 leaves it at 3.
    for (const Case c : {Case{3, 4, 4}, Case{3, 2, 3}, Case{15, 15, 15}, Case{0, 1, 1}, Case{14, 15, 15}, Case{3, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", level " << c.level);
        EXPECT_EQ(game::LevelClearMenu::raisedUnlock(c.counter, c.level), c.raised);
    }
}

// The reward of 300 is paid when the menu opens; the count-up is display only. The score is
// therefore read right after opening and again some four seconds later, and must be 1300 both
// times.
TEST_F(Menus, TheClearMenuPaysOnceRaisesThePlayedModesCounterAndCountsUp) {
    struct Case { int mode; const char* raisedKey; const char* untouchedKey; };
    for (const Case c : {Case{1, "unlocklevels", "unlocklevels1"}, Case{2, "unlocklevels1", "unlocklevels"},
                         Case{0, "unlocklevels1", "unlocklevels"}}) {
        SCOPED_TRACE(c.mode);
        SetUp();
        settings().setInt("score", 1000);
        settings().setInt("Mode", c.mode);
        settings().setInt(c.raisedKey, 3);
        // Both counters start at 3 and the level is 4, so a raise of the wrong counter, or of
        // both, would show.
        settings().setInt(c.untouchedKey, 3);
        engine.time().timeScale = 0.0f; // as the course logic leaves it
        // The capture runs through all three cases, so the new line is counted against the number
        // logged before this opening.
        const int paidLines = log.count("playerpre1300");
        Object* menu = open("LevelClearMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(settings().getInt("score"), 1300);
        EXPECT_EQ(log.count("playerpre1300"), paidLines + 1);
        EXPECT_EQ(settings().getInt(c.raisedKey), 4);
        EXPECT_EQ(settings().getInt(c.untouchedKey), 3);
        EXPECT_FALSE(hud->activeSelf());
        EXPECT_EQ(engine.audio().listenerVolume(), 0.0f);
        // The count-up runs on real time while the game clock stands still.
        run(0.5);
        const std::string half = scoreText(menu);
        // Half a second in, the text must already have its prefix but not yet the final number; at
        // about 1.1 s it must have arrived.
        EXPECT_NE(half, "Score  300");
        // rfind with position 0 matches at the very beginning or not at all, which makes it a
        // starts-with test.
        EXPECT_EQ(half.rfind("Score  ", 0), 0u);
        run(0.6);
        EXPECT_EQ(scoreText(menu), "Score  300");
        // Three more seconds show that the counter stops at 300 instead of running past it.
        run(3.0);
        EXPECT_EQ(scoreText(menu), "Score  300");
        EXPECT_EQ(behaviourOf<game::LevelClearMenu>(menu).add, 300);
        EXPECT_EQ(settings().getInt("score"), 1300);
    }
}

TEST_F(Menus, ClearMenuButtonsLeadWhereTheyShould) {
    struct Case { const char* op; int level; int expectLevel; int expectScene; bool menuStays; };
    // Next goes from level 4 to 5 and loads scene 1 again. Level 15 is the last: Next keeps the
    // level there and leads to scene 0, as MainMenu does.
    const Case cases[] = {
        {"Next", 4, 5, 1, true}, {"Next", 15, 15, 0, true}, {"Restart", 4, 4, 1, true}, {"MainMenu", 4, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " at level " << c.level);
        SetUp();
        Constants::currentlevel = c.level;
        Object* menu = open("LevelClearMenu");
        ASSERT_TRUE(callOperation(behaviourOf<game::LevelClearMenu>(menu), c.op));
        EXPECT_EQ(Constants::currentlevel, c.expectLevel);
        EXPECT_EQ(Constants::scenetoload, c.expectScene);
        // No frame is run after the operation, so the load is still pending and the old scene,
        // with its loading menu, can be examined.
        EXPECT_TRUE(engine.sceneLoadPending());
        EXPECT_NE(engine.scene().find("Loading(Clone)"), nullptr);
        EXPECT_EQ(menu->destroyed(), !c.menuStays);
    }
}

// The limit is strict: 5.01 s left brings the offer and exactly 5 s does not. Without a point even
// 40 s is not enough.
TEST_F(Menus, TheRespawnOfferNeedsAPointAndMoreThanFiveSeconds) {
    struct Case { bool point; float left; bool offered; };
    const Case cases[] = {{true, 40.0f, true}, {true, 5.01f, true}, {true, 5.0f, false}, {true, 1.0f, false}, {false, 40.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.point ? "point, " : "no point, ") << c.left << " s left");
        SetUp();
        Constants::respawntriggered = c.point;
        Constants::leveltime[3] = c.left;
        Object* menu = open("LevelFailMenu");
        ASSERT_NE(menu, nullptr);
        // The button is switched off rather than removed, so the lookup must succeed in either
        // case.
        EXPECT_EQ(menu->transform().find("Panel/Respawn")->object().activeSelf(), c.offered);
        EXPECT_EQ(engine.time().timeScale, 0.0f);
        EXPECT_EQ(engine.audio().listenerVolume(), 0.0f);
        EXPECT_FALSE(hud->activeSelf());
    }
}

TEST_F(Menus, FailMenuRestartAndMainMenu) {
    Object* menu = open("LevelFailMenu");
    callOperation(behaviourOf<game::LevelFailMenu>(menu), "Restart");
    EXPECT_EQ(Constants::scenetoload, 1);
    EXPECT_TRUE(engine.sceneLoadPending());
    EXPECT_EQ(engine.scene().find("Loading(Clone)"), nullptr); // this way out shows no loading menu
    EXPECT_FALSE(menu->destroyed());

    // The second way out gets a fresh scene and a menu of its own, because the first has already
    // asked for a scene load.
    SetUp();
    menu = open("LevelFailMenu");
    callOperation(behaviourOf<game::LevelFailMenu>(menu), "MainMenu");
    EXPECT_EQ(Constants::scenetoload, 0);
    EXPECT_NE(engine.scene().find("Loading(Clone)"), nullptr);
    EXPECT_TRUE(menu->destroyed());
}

// Respawn has to undo both the crash and what opening the fail menu did. It runs once for each
// Sound value: 0 brings the listener back to full volume, 1 leaves it silent.
TEST_F(Menus, RespawnPutsARideableBikeOnThePointAndTheClockGoesOn) {
    for (int sound : {0, 1}) {
        SCOPED_TRACE(sound);
        SetUp();
        settings().setInt("Sound", sound);
        Object& bike = engine.scene().createObject("bike1(Clone)");
        bike.setTag("Player");
        auto& rb = bike.addComponent<Rigidbody>();
        // The scene has no ground, so with gravity on the bike would fall during the frames run
        // here.
        rb.useGravity = false;
        bike.addComponent<BoxCollider>();
        bike.addComponent<game::playercontrol>();
        auto& hub = engine.scene().createObject("gameScenario").addComponent<game::controlHub>();
        run(0.1);
        // The crash: thrown forward and tumbling, the controls still held.
        bike.transform().setPosition({30, 0.2f, 70});
        // Pose and both velocities are well away from the respawn values, so whichever one a
        // respawn failed to reset would fail its own check below.
        bike.transform().setEulerAngles({80, 10, 40});
        rb.setVelocity({0, 2, 8});
        rb.setAngularVelocity({3, 0, 1});
        Constants::hurdle = true;
        Constants::accel = Constants::brake = Constants::steerleft = Constants::steerright = true;
        Constants::respawntriggered = true;
        Constants::respawnpos = {5, 0.6f, 30};
        Constants::respawnrot = {0, 45, 0};
        // Above the five-second limit, so the button is offered; the same number must still stand
        // after the respawn.
        Constants::leveltime[3] = 33.5f;
        Object* menu = open("LevelFailMenu");
        Object* button = &menu->transform().find("Panel/Respawn")->object();
        ASSERT_TRUE(button->activeSelf());
        callOperation(behaviourOf<game::LevelFailMenu>(menu), "Respawn");
        EXPECT_TRUE(menu->destroyed());
        EXPECT_EQ(engine.time().timeScale, 1.0f);
        EXPECT_TRUE(hud->activeSelf());
        EXPECT_FALSE(Constants::hurdle);
        EXPECT_FALSE(Constants::accel || Constants::brake || Constants::steerleft || Constants::steerright);
        // Each case looks for a different text, so a line left in the log by the first cannot
        // satisfy the second.
        EXPECT_GE(log.count(sound == 0 ? "audio0" : "audio1"), 1);
        EXPECT_EQ(engine.audio().listenerVolume(), sound == 0 ? 1.0f : 0.0f);
        EXPECT_NEAR(glm::length(bike.transform().position() - Vec3(5, 0.6f, 30)), 0.0f, 1e-4f);
        EXPECT_NEAR(bike.transform().eulerAngles().y, 45.0f, 1e-3f);
        EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.0f, 1e-5f);
        EXPECT_FALSE(rb.isKinematic());
        // The point stays valid, so a later crash can be offered a respawn again.
        EXPECT_TRUE(Constants::respawntriggered);
        EXPECT_EQ(Constants::leveltime[3], 33.5f); // the clock goes on from where it stood
        // The bike's restart ends the crash; it is let go again after a couple of steps.
        EXPECT_TRUE(hub.restartBike);
        run(0.1);
        EXPECT_FALSE(hub.restartBike);
        // After some frames the menu is gone from the scene, not merely marked as destroyed.
        EXPECT_EQ(engine.scene().find("LevelFailMenu(Clone)"), nullptr);
    }
}

// The operation is called directly, whether or not the button is offered. With no bike in the
// scene it must leave the menu open and the clock stopped, so the player can still choose another
// way out.
TEST_F(Menus, RespawnWithoutABikeDoesNothing) {
    Constants::respawntriggered = true;
    Object* menu = open("LevelFailMenu");
    callOperation(behaviourOf<game::LevelFailMenu>(menu), "Respawn");
    EXPECT_FALSE(menu->destroyed());
    EXPECT_EQ(engine.time().timeScale, 0.0f);
}

TEST_F(Menus, ThePausePanelMutesAndEveryWayOutRestoresTheStoredVolumes) {
    struct Case { const char* op; int music, sound; int scene; bool removed; float scaleAfter; };
    // A scene of -1 means that no load is asked for. MainhMenu leaves the clock stopped, while
    // Resume and Restart set it going.
    const Case cases[] = {
        {"Resume", 1, 0, -1, true, 1.0f}, {"Resume", 0, 1, -1, true, 1.0f}, {"Restart", 0, 0, 1, false, 1.0f},
        {"MainhMenu", 2, 2, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " music " << c.music << " sound " << c.sound);
        SetUp();
        settings().setInt("music", c.music);
        settings().setInt("Sound", c.sound);
        // Neither 0.7 nor 0.8 is a volume that the switches set, so an untouched volume can be
        // told from a restored one.
        music->setVolume(0.7f);
        engine.audio().setListenerVolume(0.8f);
        // What the pause button does before the panel's own start.
        engine.time().timeScale = 0.0f;
        game::UIManager::Instance->DisableHudmenu();
        Object* panel = open("PauseMenu");
        EXPECT_EQ(engine.audio().listenerVolume(), 0.0f);
        Constants::scenetoload = -1;
        ASSERT_TRUE(callOperation(behaviourOf<game::PausePanel>(panel), c.op));
        // Stored 0 means full volume and 1 means silence. Any other value changes nothing, so with
        // 2 the music keeps its 0.7, while the listener keeps the 0 it got when the panel opened.
        const float musicExpected = c.music == 0 ? 1.0f : c.music == 1 ? 0.0f : 0.7f;
        const float soundExpected = c.sound == 0 ? 1.0f : c.sound == 1 ? 0.0f : 0.0f; // 2: stays muted
        EXPECT_FLOAT_EQ(music->volume(), musicExpected);
        EXPECT_FLOAT_EQ(engine.audio().listenerVolume(), soundExpected);
        EXPECT_EQ(engine.time().timeScale, c.scaleAfter);
        EXPECT_EQ(Constants::scenetoload, c.scene);
        EXPECT_EQ(engine.sceneLoadPending(), c.scene >= 0);
        EXPECT_EQ(panel->destroyed(), c.removed);
        EXPECT_EQ(hud->activeSelf(), std::string(c.op) == "Resume");
    }
}

// Score and counter must reach the store in a single commit, so that a saved reward without its
// unlock, or the reverse, cannot occur between two commits.
TEST_F(Menus, TheClearsRewardAndUnlockAreOneSave) {
    testing_support::TempDir dir;
    engine.setSettings(SettingsStore::open(dir.path()));
    settings().setInt("score", 1000);
    settings().setInt("Mode", 2);
    settings().setInt("unlocklevels1", 3);
    // Read after the preparing writes, so that commits they may cause are not counted.
    const int before = settings().commits();
    engine.time().timeScale = 0.0f;
    ASSERT_NE(open("LevelClearMenu"), nullptr);
    EXPECT_EQ(settings().commits(), before + 1);
    // A second store opened on the same folder reads what was written to disk, not the values the
    // engine's store holds in memory.
    auto file = SettingsStore::open(dir.path());
    EXPECT_EQ(file->getInt("score"), 1300);
    EXPECT_EQ(file->getInt("unlocklevels1"), 4);
}

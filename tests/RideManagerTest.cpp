// The ride manager: building the ride, the per-ride reset, the switches and the level timer.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/menus/UIManager.h"
#include "engine/physics/BoxCollider.h"
#include "game/ride/GameManager.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::GameManager;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Plays small hand-written scenes through a real Engine to check what GameManager does when a ride
// is built, started and timed. SetUp resets Constants and writes the scene, bikes, levels and
// menus as JSON into a temporary folder that becomes the content base. A test then sets flags or
// settings, calls ride() to choose level and bike and open the scene, and calls frames() to let
// time pass. Opening and the first frame are separate steps, so waking can be checked apart from
// starting. Constants is static and outlives a scene, which is what the reset tests build on.
class RideManager : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        // The refs tie the components to objects by name. The music volume of 0.4 is a value the
        // switch tests recognise when nothing has changed it.
        dir.write("Scenes/1.json", R"({"objects": [
            {"name": "UIManager", "components": [{"type": "UIManager", "hudmenu": {"ref": "HUD"}}]},
            {"name": "HUD"},
            {"name": "Music", "components": [{"type": "AudioSource", "volume": 0.4}]},
            {"name": "Timer", "components": [{"type": "Text", "text": "--:--"}]},
            {"name": "GameManager", "components": [{"type": "GameManager", "bgmusic": {"ref": "Music"}, "timer": {"ref": "Timer"}}]}]})");
        dir.write("Resources/Bikes/bike1.json", R"({"name": "bike1", "tag": "Player"})");
        dir.write("Resources/Bikes/bike3.json", R"({"name": "bike3", "tag": "Player"})");
        // Only these levels, and bikes 1 and 3, exist here, so a test has to choose among them.
        // The fixed "Level0" prefix gives Level010 for ten, as levelPath does.
        for (int n : {1, 3, 9, 10, 15})
            dir.write("Resources/Levels/Level0" + std::to_string(n) + ".json",
                      R"({"name": "L)" + std::to_string(n) + R"(", "children": [{"name": "Map", "tag": "map"}]})");
        dir.write("Resources/Menus/LevelFailMenu.json", R"({"name": "LevelFailMenu"})");
        dir.write("Resources/Menus/LevelClearMenu.json", R"({"name": "LevelClearMenu"})");
        engine.content().setBase(dir.path());
    }
    // Level counts from 1 and car from 0, so car 2 is bike3. Both must be set before the scene
    // opens, because waking already builds from them.
    void ride(int level, int car = 0) {
        Constants::currentlevel = level;
        Constants::currentcar = car;
        engine.openScene(1);
    }
    void frames(int n, float dt = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    // Counts exact names among the root objects; what the manager creates carries "(Clone)" at the
    // end.
    int roots(const std::string& name) {
        std::vector<Object*> rs;
        engine.scene().roots(rs);
        int n = 0;
        for (Object* r : rs) n += r->name() == name;
        return n;
    }
    std::string timerText() { return engine.scene().find("Timer")->getComponent<Text>()->text; }

    // Declared before the engine, so it is destroyed after it and the content folder outlives its
    // user.
    TempDir dir;
    Engine engine;
};

} // namespace

TEST(RideManagerPaths, LevelAndBikePathsKeepTheirOddNumbering) {
    EXPECT_EQ(GameManager::levelPath(1), "Levels/Level01");
    EXPECT_EQ(GameManager::levelPath(9), "Levels/Level09");
    EXPECT_EQ(GameManager::levelPath(10), "Levels/Level010");
    EXPECT_EQ(GameManager::levelPath(15), "Levels/Level015");
    EXPECT_EQ(GameManager::bikePath(0), "Bikes/bike1");
    EXPECT_EQ(GameManager::bikePath(2), "Bikes/bike3");
}

TEST_F(RideManager, WakingBuildsTheChosenBikeAndLevelBeforeAnythingStarts) {
    engine.time().timeScale = 0.0f; // left over from a menu of the last scene
    // No frame is run after this, so everything checked below was done by opening the scene alone.
    ride(10, 2);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_EQ(roots("bike3(Clone)"), 1);
    EXPECT_EQ(roots("L10(Clone)"), 1);
    EXPECT_EQ(GameManager::instance, engine.scene().findObjectOfType<GameManager>());
}

TEST_F(RideManager, StartResetsTheRideAndInstallsTheFullTimes) {
    Constants::hurdle = Constants::treefall = Constants::accel = Constants::wheeling = Constants::respawntriggered = true;
    Constants::checkpointcounter = 3;
    Constants::leveltime = std::vector<float>(15, 2.0f); // what a previous ride left
    ride(3);
    frames(1);
    EXPECT_FALSE(Constants::hurdle || Constants::treefall || Constants::accel || Constants::wheeling || Constants::respawntriggered);
    EXPECT_EQ(Constants::checkpointcounter, 0);
    ASSERT_EQ(Constants::leveltime.size(), 15u);
    // Only the ridden level counts down, so level 15, at index 14, still has its full time after a
    // frame.
    EXPECT_EQ(Constants::leveltime[14], 130.0f);
    EXPECT_NEAR(Constants::leveltime[2], 68.0f - 1 / 60.0f, 1e-4f);
    // The clock drops the fraction: 67.98 s left shows as 67 whole seconds, or 01:07.
    EXPECT_EQ(timerText(), "01:07");
}

// Each control and ride flag that a ride's start clears, left set alone by the ride before.
TEST_F(RideManager, StartClearsEachFlagTheLastRideLeftSet) {
    struct Flag {
        const char* name;
        bool* field;
    };
    const Flag flags[] = {{"accel", &Constants::accel},           {"brake", &Constants::brake},
                          {"steerleft", &Constants::steerleft},   {"steerright", &Constants::steerright},
                          {"wheeling", &Constants::wheeling},     {"hurdle", &Constants::hurdle},
                          {"treefall", &Constants::treefall},     {"respawntriggered", &Constants::respawntriggered}};
    // One flag at a time, on the same engine, so a flag that is missed cannot hide behind the
    // others and the trace names it.
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        *f.field = true;
        ride(3);
        frames(1);
        EXPECT_FALSE(*f.field);
    }
}

// The stored switch values go in; the two volumes and the exact log lines, in order, are what
// should come out.
struct SwitchCase {
    int music, sound;
    float musicVolume, listenerVolume;
    std::vector<std::string> log;
};

class RideManagerSwitches : public RideManager, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RideManagerSwitches, MusicAndSoundFollowTheStoredSwitches) {
    const SwitchCase& c = GetParam();
    engine.settings().setInt("music", c.music);
    engine.settings().setInt("Sound", c.sound);
    // Half volume is neither of the values the switches set, so it shows whether the listener was
    // touched.
    engine.audio().setListenerVolume(0.5f);
    // Capturing starts before the ride, so lines logged while the scene opens count as well.
    LogCapture log(engine);
    ride(1);
    frames(1);
    EXPECT_EQ(log.lines(), c.log);
    EXPECT_FLOAT_EQ(engine.scene().find("Music")->getComponent<AudioSource>()->volume(), c.musicVolume);
    EXPECT_FLOAT_EQ(engine.audio().listenerVolume(), c.listenerVolume);
}

// Builds the readable end of each test's name, such as Music2Sound7, from letters and digits only,
// as GoogleTest requires.
std::string switchName(const ::testing::TestParamInfo<SwitchCase>& info) {
    return "Music" + std::to_string(info.param.music) + "Sound" + std::to_string(info.param.sound);
}

// A stored 0 means on, with volume 1, and 1 means off, with volume 0. Other values change nothing
// and log nothing: the music keeps the scene's 0.4 and the listener the test's 0.5.
INSTANTIATE_TEST_SUITE_P(Values, RideManagerSwitches, ::testing::Values(
    SwitchCase{0, 0, 1.0f, 1.0f, {"volume1", "audio0"}},
    SwitchCase{1, 1, 0.0f, 0.0f, {"volume0", "audio1"}},
    SwitchCase{2, 7, 0.4f, 0.5f, {}}),
    switchName);

TEST_F(RideManager, ModeOneHidesTheMapOtherModesLeaveIt) {
    for (int mode : {0, 1, 2}) {
        engine.settings().setInt("Mode", mode);
        ride(1);
        frames(1);
        // Comparing the two truths checks both directions: the map is not found in mode 1 and is
        // found in modes 0 and 2.
        EXPECT_EQ(engine.scene().findWithTag("map") == nullptr, mode == 1) << "mode " << mode;
    }
}

TEST_F(RideManager, TheTimerOpensTheFailMenuOnceWhenAtMostOneSecondIsLeft) {
    ride(1);
    frames(1);
    Constants::leveltime[0] = 1.0f; // exactly one second: the countdown is over
    frames(1);
    EXPECT_EQ(roots("LevelFailMenu(Clone)"), 1);
    // The time is left as it was, so the frame that ends the ride takes nothing more off it.
    EXPECT_FLOAT_EQ(Constants::leveltime[0], 1.0f);
    Constants::leveltime[0] = 0.5f; // a second expiry in the same ride
    // A full second of frames with the time already run out gives a second menu every chance to
    // appear.
    frames(60);
    EXPECT_EQ(roots("LevelFailMenu(Clone)"), 1);
}

TEST_F(RideManager, TheClockStandsStillAtTimeScaleZero) {
    ride(1);
    frames(30);
    const std::string shown = timerText();
    const float left = Constants::leveltime[0];
    engine.time().timeScale = 0.0f;
    frames(120);
    EXPECT_EQ(timerText(), shown);
    EXPECT_EQ(Constants::leveltime[0], left);
    engine.time().timeScale = 0.3f;
    frames(60);
    // 60 frames are one second of real time, but at scale 0.3 only 0.3 s leaves the clock. The
    // tolerance covers the rounding of 60 small subtractions.
    EXPECT_NEAR(Constants::leveltime[0], left - 0.3f, 1e-3f);
}

TEST_F(RideManager, ASecondRideOfTheLevelStartsWithItsFullTime) {
    ride(3);
    // Ten seconds bring the 68 down to about 58, well clear of a fresh start, so the full time
    // seen afterwards must have been put back.
    frames(600);
    EXPECT_LT(Constants::leveltime[2], 60.0f);
    ride(3);
    frames(1);
    EXPECT_NEAR(Constants::leveltime[2], 68.0f - 1 / 60.0f, 1e-4f);
}

TEST_F(RideManager, TheLastSecondDoesNotTurnAReachedFinishIntoAFail) {
    // Replaces the plain bike from SetUp, and has to come before ride(), which loads it.
    dir.write("Resources/Bikes/bike1.json", R"({"name": "bike1", "tag": "Player", "components": [{"type": "playercontrol"}]})");
    ride(1);
    frames(1);
    auto* course = engine.scene().findObjectOfType<game::playercontrol>();
    ASSERT_NE(course, nullptr);
    // A level without checkpoints clears on entering the parking area.
    Object& parking = engine.scene().createObject("Parking");
    parking.setTag("parking");
    auto& volume = parking.addComponent<BoxCollider>();
    volume.isTrigger = true;
    Constants::leveltime[0] = 1.5f;
    // Called directly instead of riding the bike into the box, so the finish comes while 1.5 s are
    // still on the clock.
    course->onTriggerEnter(volume);
    // The clock would reach its one-second limit after about 30 of these 90 frames, well after the
    // finish.
    frames(90);
    EXPECT_EQ(roots("LevelFailMenu(Clone)"), 0);
    EXPECT_EQ(roots("LevelClearMenu(Clone)"), 1);
}

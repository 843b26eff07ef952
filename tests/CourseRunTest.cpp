// Rides through the real executable, headless, on the straight test courses of tests/courses:
// each checks what a player sees at the end of a scripted ride (the open menus, the time scale,
// the coins and counters, the volumes) and where the bike and the traffic stand.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"

using testing_support::RunResult;
using testing_support::TempDir;

namespace {

// Level 2: four checkpoints in a row, then the parking area. Level 3: a parking area after one
// checkpoint of four and another after two. Level 4: a checkpoint, then a barrier across the
// road. Level 5: a car whose trigger reaches over the bike at the start. Level 6: a
// hurdle-tagged patch lying flat on the road.
class CourseRun : public ::testing::Test {
protected:
    RunResult ride(int level, double seconds, const std::string& script, bool log = false) {
        std::vector<std::string> args = {"--headless", "--scene", "1", "--level", std::to_string(level), "--seconds",
                                         std::to_string(seconds), "--content", courses(), "--data-dir",
                                         data.path().string(), "--dump-state"};
        if (log) args.insert(args.end(), {"--log", "-"});
        RunResult r = testing_support::runGame(args, script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.dump.is_object()) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        return r;
    }
    static std::string courses() { return (testing_support::testContent().parent_path() / "courses").string(); }
    static int open(const RunResult& r, const std::string& menu) {
        int n = 0;
        for (const auto& root : r.dump["roots"]) n += root == menu + "(Clone)";
        return n;
    }
    static int lines(const RunResult& r, const std::string& line) {
        int n = 0;
        for (size_t at = 0; (at = r.out.find(line + "\n", at)) != std::string::npos; at += line.size())
            n += at == 0 || r.out[at - 1] == '\n';
        return n;
    }
    static double z(const RunResult& r) { return r.dump["player"]["position"][2].get<double>(); }
    static double roll(const RunResult& r) {
        const double e = r.dump["player"]["euler"][2].get<double>();
        return e > 180 ? e - 360 : e;
    }

    TempDir data;
};

const char* kPedal = "0.1 set Constants.accel true\n";

} // namespace

TEST_F(CourseRun, TheLastCheckpointOpensTheClearMenuWhichPaysOnceAndCountsUp) {
    struct Case { int mode; const char* raised; const char* untouched; };
    for (const Case c : {Case{0, "unlocklevels1", "unlocklevels"}, Case{1, "unlocklevels", "unlocklevels1"}}) {
        SCOPED_TRACE(c.mode);
        const std::string script = std::string("0 pref Mode ") + std::to_string(c.mode) + "\n" + kPedal;
        RunResult r = ride(2, 12, script, true);
        EXPECT_EQ(open(r, "LevelClearMenu"), 1) << r.dump["roots"];
        EXPECT_EQ(r.dump["timeScale"], 0.0);
        EXPECT_EQ(r.dump["constants"]["checkpointcounter"], 4);
        EXPECT_EQ(r.dump["settings"]["score"], 300);
        EXPECT_EQ(lines(r, "playerpre300"), 1);
        EXPECT_EQ(lines(r, "totalchk0"), 1);
        EXPECT_EQ(r.dump["settings"][c.raised], 1);
        EXPECT_FALSE(r.dump["settings"].contains(c.untouched));
        EXPECT_EQ(r.dump["clearScore"], "Score  300");
        EXPECT_EQ(r.dump["listenerVolume"], 0.0);
        data = TempDir();
    }
}

TEST_F(CourseRun, ParkingClearsOnlyWithEnoughCheckpointsBehind) {
    // Through the first parking area with one checkpoint of four passed, on past the second.
    RunResult early = ride(3, 6.5, kPedal);
    EXPECT_EQ(open(early, "LevelClearMenu"), 0) << early.dump["roots"];
    EXPECT_EQ(early.dump["constants"]["checkpointcounter"], 2);
    // Into the second with two passed: cleared there, the last two checkpoints never reached.
    RunResult late = ride(3, 10, kPedal);
    EXPECT_EQ(open(late, "LevelClearMenu"), 1) << late.dump["roots"];
    EXPECT_EQ(late.dump["constants"]["checkpointcounter"], 2);
    EXPECT_EQ(late.dump["course"]["totalcheckpoint"], 2);
    EXPECT_EQ(late.dump["settings"]["score"], 300);
}

TEST_F(CourseRun, AHurdleSlowsTimeThenFailsTheRideAndNoLongerStopsTheBike) {
    RunResult hit = ride(4, 4.0, kPedal);
    EXPECT_TRUE(hit.dump["constants"]["hurdle"].get<bool>());
    EXPECT_NEAR(hit.dump["timeScale"].get<double>(), 0.3, 1e-6);
    EXPECT_EQ(open(hit, "LevelFailMenu"), 0);
    RunResult failed = ride(4, 6.0, kPedal);
    EXPECT_EQ(open(failed, "LevelFailMenu"), 1) << failed.dump["roots"];
    EXPECT_EQ(failed.dump["timeScale"], 0.0);
    EXPECT_EQ(failed.dump["respawnOffered"], true);
    // The barrier's near face is at z = 2.75 and the bike's front 0.9 m ahead of its origin: a
    // barrier that still stood would hold the origin below 1.9.
    EXPECT_GT(z(failed), 2.6) << "the barrier still holds the bike";
}

TEST_F(CourseRun, TheFrontWheelOnAHurdleSurfaceOnlyMarksTheHurdle) {
    RunResult r = ride(6, 6, kPedal);
    EXPECT_TRUE(r.dump["constants"]["hurdle"].get<bool>());
    EXPECT_EQ(r.dump["timeScale"], 1.0);
    EXPECT_EQ(open(r, "LevelFailMenu"), 0) << r.dump["roots"];
}

TEST_F(CourseRun, RespawnPutsARideableBikeBackOnTheLastCheckpoint) {
    const std::string script = std::string(kPedal) + "6 call LevelFailMenu(Clone) LevelFailMenu.Respawn\n";
    RunResult placed = ride(4, 6.05, script);
    EXPECT_EQ(open(placed, "LevelFailMenu"), 0);
    EXPECT_EQ(placed.dump["timeScale"], 1.0);
    EXPECT_FALSE(placed.dump["constants"]["hurdle"].get<bool>());
    EXPECT_FALSE(placed.dump["constants"]["accel"].get<bool>());
    EXPECT_NEAR(z(placed), -5.0, 0.05); // the checkpoint
    EXPECT_NEAR(placed.dump["player"]["position"][1].get<double>(), 0.1, 0.15);
    const double leftAtRespawn = placed.dump["constants"]["leveltime"][3].get<double>();

    RunResult rode = ride(4, 12, script + "6.5 set Constants.accel true\n");
    EXPECT_EQ(open(rode, "LevelFailMenu"), 0) << rode.dump["roots"];
    EXPECT_FALSE(rode.dump["constants"]["hurdle"].get<bool>());
    EXPECT_GT(z(rode), 20.0) << "the respawned bike does not ride";
    EXPECT_LT(std::abs(roll(rode)), 15.0);
    EXPECT_GT(rode.dump["bikeSpeed"].get<double>(), 15.0);
    // The clock went on from where it stood: six more seconds at full speed.
    EXPECT_NEAR(rode.dump["constants"]["leveltime"][3].get<double>(), leftAtRespawn - 5.95, 0.05);
}

TEST_F(CourseRun, WithFiveSecondsOrLessLeftTheFailMenuOffersNoRespawn) {
    // Level 4 has 70 s: wait, then ride into the barrier with about four seconds on the clock.
    RunResult r = ride(4, 69, "62 set Constants.accel true\n");
    EXPECT_EQ(open(r, "LevelFailMenu"), 1) << r.dump["roots"];
    EXPECT_TRUE(r.dump["constants"]["respawntriggered"].get<bool>());
    const double left = r.dump["constants"]["leveltime"][3].get<double>();
    EXPECT_GT(left, 1.0);
    EXPECT_LE(left, 5.0);
    EXPECT_EQ(r.dump["respawnOffered"], false);
}

TEST_F(CourseRun, TrafficWaitsWhileTheBikeIsInItsWayAndGoesOnWhenItHasLeft) {
    RunResult waiting = ride(5, 4, "# standing in front of the car\n");
    const auto& car = waiting.dump["course"]["traffic"][0];
    EXPECT_TRUE(car["paused"].get<bool>());
    EXPECT_LT(car["position"][0].get<double>(), -13.0);
    RunResult gone = ride(5, 9, "2 set Constants.accel true\n");
    const auto& moved = gone.dump["course"]["traffic"][0];
    EXPECT_FALSE(moved["paused"].get<bool>());
    EXPECT_GT(moved["position"][0].get<double>(), 10.0);
    EXPECT_FALSE(gone.dump["constants"]["hurdle"].get<bool>());
}

TEST_F(CourseRun, PausePanelWaysOut) {
    const std::string pause = "0 pref music 1\n0 pref Sound 0\n1 call Canvas/HUD inputcontrols.Pause\n";
    RunResult paused = ride(2, 1.5, pause, true);
    EXPECT_EQ(open(paused, "PauseMenu"), 1) << paused.dump["roots"];
    EXPECT_EQ(paused.dump["timeScale"], 0.0);
    EXPECT_EQ(paused.dump["listenerVolume"], 0.0);

    RunResult resumed = ride(2, 2.5, pause + "2 call PauseMenu(Clone) PausePanel.Resume\n", true);
    EXPECT_EQ(open(resumed, "PauseMenu"), 0);
    EXPECT_EQ(resumed.dump["timeScale"], 1.0);
    EXPECT_EQ(resumed.dump["musicVolume"], 0.0); // music switched off stays off
    EXPECT_EQ(resumed.dump["listenerVolume"], 1.0);
    EXPECT_EQ(lines(resumed, "volume0"), 2);
    EXPECT_EQ(lines(resumed, "audio0"), 2);
    // The pause held the level clock: 2.5 s of run, 1 s of it paused.
    EXPECT_NEAR(resumed.dump["constants"]["leveltime"][1].get<double>(), 65.0 - 1.5, 0.05);

    RunResult restarted = ride(2, 3, pause + "2 call PauseMenu(Clone) PausePanel.Restart\n");
    EXPECT_EQ(restarted.dump["scene"], 1);
    EXPECT_EQ(open(restarted, "PauseMenu"), 0);
    EXPECT_EQ(restarted.dump["timeScale"], 1.0);
    EXPECT_EQ(restarted.dump["constants"]["currentlevel"], 2);
    EXPECT_GT(restarted.dump["constants"]["leveltime"][1].get<double>(), 64.0);

    RunResult home = ride(2, 3, pause + "2 call PauseMenu(Clone) PausePanel.MainhMenu\n");
    EXPECT_EQ(home.dump["scene"], 0);
    EXPECT_EQ(home.dump["timeScale"], 1.0);
}

TEST_F(CourseRun, ClearMenuWaysOut) {
    struct Case { const char* op; int scene, level; const char* course; };
    for (const Case c : {Case{"Next", 1, 3, "TwoParkings(Clone)"}, Case{"Restart", 1, 2, "Sprint(Clone)"},
                         Case{"MainMenu", 0, 2, nullptr}}) {
        SCOPED_TRACE(c.op);
        const std::string script = std::string("0 pref Sound 0\n") + kPedal + "11 call LevelClearMenu(Clone) LevelClearMenu." + c.op + "\n";
        RunResult r = ride(2, 12, script);
        EXPECT_EQ(r.dump["scene"], c.scene);
        EXPECT_EQ(r.dump["constants"]["currentlevel"], c.level);
        EXPECT_EQ(r.dump["timeScale"], 1.0);
        EXPECT_EQ(r.dump["listenerVolume"], 1.0); // the next scene puts the sound back on
        EXPECT_EQ(r.dump["settings"]["score"], 300);
        EXPECT_EQ(open(r, "LevelClearMenu"), 0);
        if (c.course) {
            int found = 0;
            for (const auto& root : r.dump["roots"]) found += root == c.course;
            EXPECT_EQ(found, 1) << r.dump["roots"];
        }
        data = TempDir();
    }
}

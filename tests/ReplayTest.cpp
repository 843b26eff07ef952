// Replays: every ride records itself into the data folder's replays/, and --replay plays a
// recording back to the same ride, to the bit. A replay of another version, or a damaged
// one, is refused with the reason. The best ride of a level comes back as its ghost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "game/menus/GhostToggle.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayFolder.h"
#include "game/replay/ReplayRecorder.h"
#include "game/ride/GhostRider.h"
#include "game/state/Constants.h"
#include "game/state/GameVersion.h"
#include "engine/render/MeshRenderer.h"

namespace fs = std::filesystem;
using game::Constants;
using testing_support::RunResult;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string courses() { return (testing_support::testContent().parent_path() / "courses").string(); }
fs::path golden(int level) {
    return testing_support::testContent().parent_path() / "replays" / (level < 10 ? "Level0" : "Level") += std::to_string(level) + ".replay";
}
// A golden replay's actions, as a script a player's ride can run.
std::string goldenScript(int level) {
    const std::string text = slurp(golden(level));
    return text.substr(text.find("\nactions\n") + 9);
}

// The dump without the members that describe the ghost rather than the ride.
std::string rideOf(nlohmann::json dump) {
    dump.erase("ghost");
    return dump.dump();
}

struct RecordedRide {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    std::vector<std::string> lines; // lines the replay must hold
};

// Rides a player really rides: a save that has opened the garage and chose a mode, the HUD's
// buttons pressed with the pointer and a finger, keys, a controller's stick; a checkpoint, a
// crash and a respawn; a ride begun by a scene load (the clear menu's Restart).
const RecordedRide kRides[] = {
    {"ButtonsKeysAndPad", {"--scene", "1", "--level", "1", "--seconds", "14"},
     "0 pref speedbike0 0.3\n0 pref brakebike0 0.4\n0 pref Mode 2\n"
     "0.2 pointer down 1155 185\n0.5 touch 3 began 300 120\n0.9 touch 3 moved 302 121\n1.3 touch 3 ended 302 121\n"
     "2 key 97 down\n2.6 key 97 up\n3 pad connected\n3.1 pad axis leftx 0.8\n3.7 pad axis leftx 0\n"
     "4 pad button b down\n4.4 pad button b up\n6 pointer up 1155 185\n6.2 key 119 down\n9 key 100 down\n9.4 key 100 up\n",
     {"start open", "0 pref Mode 2", "0 pref speedbike0 0.3"}},
    {"CheckpointCrashAndRespawn", {"--scene", "1", "--level", "4", "--seconds", "12", "--content", courses()},
     "0.1 set Constants.accel true\n6 call LevelFailMenu(Clone) LevelFailMenu.Respawn\n6.5 set Constants.accel true\n",
     {"level 4"}},
    {"LoadedByTheClearMenusRestart", {"--scene", "1", "--level", "2", "--seconds", "16", "--content", courses()},
     // The pedal key goes down in the clear menu and is held as the new ride begins; Escape goes
     // down in the very frame whose scene load brings the new ride (the one after Restart's,
     // which draws the loading screen), which it pauses at once (and again resumes a second later).
     "0.1 set Constants.accel true\n10.5 key 119 down\n11 call LevelClearMenu(Clone) LevelClearMenu.Restart\n"
     "11.01 key 27 down\n11.1 key 27 up\n12 key 27 down\n12.1 key 27 up\n",
     {"start load", "held key 119", "held key 27 pressed"}},
    // The stunts from the keys and from a controller's chords, on the pedals' own clock.
    {"StuntsFromKeysAndPad", {"--scene", "1", "--level", "1", "--seconds", "16"},
     "0 key 119 down\n3 key 32 down\n3.1 key 32 up\n5 key 109 down\n5.1 key 109 up\n7 key 110 down\n7.1 key 110 up\n"
     "8.5 pad connected\n9 pad button leftshoulder down\n9.1 pad button x down\n9.2 pad button x up\n"
     "9.3 pad button leftshoulder up\n11 key 47 down\n11.1 key 47 up\n13 key 50 down\n13.1 key 50 up\n",
     {"0 key 119 down"}},
    // From a fresh save through the menus as a player clicks them (the two notices, Play, the
    // garage's Next, the second mode, level 1), pedalling from the loading screen on.
    {"ThroughTheMenusFromAFreshSave", {"--seconds", "14"},
     "1 pointer down 640 209\n1.1 pointer up 640 209\n2 pointer down 640 209\n2.1 pointer up 640 209\n"
     "3 pointer down 640 170\n3.1 pointer up 640 170\n4 pointer down 1120 80\n4.1 pointer up 1120 80\n"
     "5 pointer down 890 350\n5.1 pointer up 890 350\n6 pointer down 300 450\n6.1 pointer up 300 450\n"
     "6.05 key 119 down\n9 key 100 down\n9.3 key 100 up\n",
     {"start load", "level 1", "mode 2", "held key 119"}},
};

class ReplayOfARide : public ::testing::TestWithParam<RecordedRide> {};

std::string rideName(const ::testing::TestParamInfo<RecordedRide>& p) { return p.param.name; }

} // namespace

TEST_P(ReplayOfARide, GivesTheSameStateDumpToTheBit) {
    TempDir data;
    const RecordedRide& ride = GetParam();
    std::vector<std::string> args = {"--headless", "--dump-state", "--data-dir", data.path().string()};
    args.insert(args.end(), ride.args.begin(), ride.args.end());
    RunResult live = runGame(args, ride.script);
    ASSERT_EQ(live.exitCode, 0) << live.err;
    ASSERT_TRUE(live.dump.is_object()) << live.out;
    const fs::path last = game::lastReplayFile(data.path() / "replays");
    ASSERT_TRUE(fs::exists(last));

    std::vector<std::string> again = {"--headless", "--dump-state", "--replay", last.string(), "--data-dir", data.path().string()};
    for (size_t i = 0; i + 1 < ride.args.size(); ++i)
        if (ride.args[i] == "--content") again.insert(again.end(), {"--content", ride.args[i + 1]});
    RunResult replayed = runGame(again);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    // The whole dump, but for the ghost: a second ride on a save shows the first one's.
    EXPECT_EQ(rideOf(replayed.dump), rideOf(live.dump));
    // The ride really went somewhere, and a replay pays nothing into the player's store.
    ASSERT_EQ(live.dump["scene"], 1) << "the ride never began";
    EXPECT_GT(live.dump["ride"]["frames"].get<long>(), 100);
    const std::string text = slurp(last);
    for (const std::string& line : ride.lines) EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line;
    EXPECT_EQ(slurp(last), slurp(game::lastReplayFile(data.path() / "replays"))) << "the replay recorded itself";
}

INSTANTIATE_TEST_SUITE_P(Rides, ReplayOfARide, ::testing::ValuesIn(kRides), rideName);

TEST(Replay, TheHeaderSaysWhatTheRideStartedFromAndHowItWent) {
    TempDir data;
    RunResult r = runGame({"--headless", "--scene", "1", "--level", "2", "--bike", "2", "--seconds", "12", "--content", courses(),
                           "--data-dir", data.path().string(), "--dump-state"},
                          "0 pref Mode 1\n0 pref speedbike1 0.3\n0 pref brakebike1 0.4\n0.1 set Constants.accel true\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Written before the first frame: the prefs came after, as actions of the ride.
    const game::Replay first = game::loadReplay(game::lastReplayFile(data.path() / "replays").string());
    EXPECT_EQ(first.version, game::gameVersion);
    EXPECT_EQ(first.level, 2);
    EXPECT_EQ(first.bike, 2);
    EXPECT_EQ(first.frames, 720);
    ASSERT_TRUE(first.finish);
    EXPECT_EQ(first.finish->frame, r.dump["ride"]["finish"]["frame"].get<long>());
    EXPECT_NE(first.actions.find("\n0 pref Mode 1\n"), std::string::npos) << first.actions;
    // The next ride on that save starts from the mode and the upgrades.
    RunResult second = runGame({"--headless", "--scene", "1", "--level", "3", "--bike", "2", "--seconds", "1", "--content", courses(),
                                "--data-dir", data.path().string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const game::Replay next = game::loadReplay(game::lastReplayFile(data.path() / "replays").string());
    EXPECT_EQ(next.level, 3);
    EXPECT_EQ(next.mode, 1);
    EXPECT_FLOAT_EQ(next.speedUpgrade, 0.3f);
    EXPECT_FLOAT_EQ(next.brakeUpgrade, 0.4f);
    EXPECT_FALSE(next.finish);
}

TEST(Replay, TheBestOfALevelIsItsFastestClear) {
    TempDir data;
    const fs::path best = game::bestReplayFile(data.path() / "replays", 2);
    auto clearAfter = [&](double start) {
        const std::string script = std::to_string(start) + " set Constants.accel true\n";
        RunResult r = runGame({"--headless", "--scene", "1", "--level", "2", "--seconds", "16", "--content", courses(), "--data-dir",
                               data.path().string(), "--dump-state"},
                              script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.dump["ride"]["finish"]["seconds"].get<double>();
    };
    const double slow = clearAfter(2.0);
    ASSERT_TRUE(fs::exists(best));
    EXPECT_NEAR(game::loadReplay(best.string()).finish->seconds, slow, 1e-6);
    const double fast = clearAfter(0.1);
    EXPECT_LT(fast, slow - 1.5);
    EXPECT_NEAR(game::loadReplay(best.string()).finish->seconds, fast, 1e-6);
    clearAfter(1.0); // slower again: the best stays
    EXPECT_NEAR(game::loadReplay(best.string()).finish->seconds, fast, 1e-6);
    EXPECT_TRUE(fs::exists(game::bestGhostFile(data.path() / "replays", 2)));
}

namespace {

struct DamagedReplay {
    const char* name;
    // What is done to a good replay's text.
    std::string (*damage)(std::string);
    std::string says;
};

std::string replaceLine(std::string text, const std::string& starts, const std::string& with) {
    const size_t at = text.find("\n" + starts);
    const size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + with + text.substr(end);
}
int lineOf(const std::string& text, const std::string& starts) {
    const size_t at = text.find("\n" + starts);
    return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at) + 1, '\n')) + 1;
}

const DamagedReplay kDamaged[] = {
    {"AnotherVersion", [](std::string t) { return replaceLine(t, "version ", "version 0.0.9"); }, "was recorded by Pedal Rush 0.0.9"},
    {"NotAReplay", [](std::string t) { return "PK\x03\x04" + t; }, ":1: not a Pedal Rush replay"},
    {"ABadHeaderLine", [](std::string t) { return replaceLine(t, "frames ", "frames many"); }, "\"frames\" wants the number of frames"},
    {"AnUnknownHeaderLine", [](std::string t) { return replaceLine(t, "mode ", "speed 9000"); }, "unknown header line \"speed\""},
    {"ABadAction", [](std::string t) { return t + "12.5 key abc down\n"; }, "key wants CODE down|up"},
    {"CutShort", [](std::string t) { return t.substr(0, t.find("\ntime ")); }, "the replay ends without its clocks"},
    {"Empty", [](std::string) { return std::string(); }, "an empty file is no replay"},
};

} // namespace

class ReplayRefused : public ::testing::TestWithParam<DamagedReplay> {};

TEST_P(ReplayRefused, WithExitTwoAndOneLineNamingTheFile) {
    TempDir data;
    const std::string good = slurp(golden(1));
    const std::string bad = GetParam().damage(good);
    data.write("bad.replay", bad);
    const std::string file = (data.path() / "bad.replay").string();
    RunResult r = runGame({"--headless", "--replay", file, "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out.find("volume"), std::string::npos) << "nothing rode";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayRefused, ::testing::ValuesIn(kDamaged),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Replay, ADamagedLineIsNamedByItsNumberInTheFile) {
    TempDir data;
    const std::string good = slurp(golden(1));
    const int frames = lineOf(good, "frames ");
    data.write("bad.replay", replaceLine(good, "frames ", "frames -3"));
    const std::string file = (data.path() / "bad.replay").string();
    RunResult r = runGame({"--headless", "--replay", file});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(file + ":" + std::to_string(frames) + ":"), std::string::npos) << r.err;
    // An action's line is the file's line, past the header.
    const std::string withBadAction = good + "13 jump\n";
    data.write("bad2.replay", withBadAction);
    const int last = static_cast<int>(std::count(withBadAction.begin(), withBadAction.end(), '\n'));
    RunResult r2 = runGame({"--headless", "--replay", (data.path() / "bad2.replay").string()});
    EXPECT_EQ(r2.exitCode, 2);
    EXPECT_NE(r2.err.find("bad2.replay:" + std::to_string(last) + ": unknown action"), std::string::npos) << r2.err;
}

TEST(Replay, PlaysItsOwnRideAndTakesNoOther) {
    RunResult r = runGame({"--headless", "--replay", golden(1).string(), "--level", "3"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--replay"), std::string::npos) << r.err;
}

// A window's ride records each frame's time; with a busy player's input all the way, the
// longest level's 130 s still make a small file.
TEST(Replay, ALongWindowRideMakesASmallFile) {
    Constants::resetToLaunch();
    Constants::currentlevel = 15;
    engine::Engine engine;
    game::ReplayRecorder recorder;
    constexpr int ticks = 240; // a 60 Hz window's
    recorder.begin(engine, false, 60.0, ticks);
    engine.openScene(1);
    long frames = 0;
    for (double t = 0; t < 130.0; ++frames) {
        // Now and then a frame comes late and the next one early.
        const int n = frames % 97 == 50 ? 6 : frames % 97 == 51 ? 2 : 4;
        const double dt = n / double(ticks);
        recorder.frameBegin(dt);
        engine.beginFrame(static_cast<float>(dt));
        // Eight changes a second: steering taps, a stick, the HUD's buttons under the pointer.
        switch (frames % 60) {
        case 0: engine.input().keyEvent(frames % 120 ? 'a' : 'd', true); break;
        case 12: engine.input().keyEvent(frames % 120 ? 'a' : 'd', false); break;
        case 20: engine.input().gamepadAxis(engine::GamepadAxis::LeftX, static_cast<float>(frames % 7) / 7.0f); break;
        case 28: engine.input().pointerMove({1100.0f + static_cast<float>(frames % 50), 190.0f}); break;
        case 32: engine.input().pointerButton(0, true, {1155.0f, 185.0f}); break;
        case 44: engine.input().pointerButton(0, false, {1155.0f, 185.0f}); break;
        case 50: engine.input().keyEvent('w', (frames / 60) % 2 == 0); break;
        case 56: engine.input().pointerMove({640.0f, 360.0f + static_cast<float>(frames % 9)}); break;
        default: break;
        }
        engine.runFrame();
        recorder.frameEnd();
        t += dt;
    }
    const game::ReplayRecorder::Result ride = recorder.end();
    EXPECT_EQ(ride.replay.frames, frames);
    EXPECT_LT(ride.text.size(), 50u * 1024) << "a 130 s ride";
    std::printf("a 130 s window ride with 8 input events a second: %zu bytes\n", ride.text.size());
    // And it reads back as it was written, frame by frame.
    const game::Replay back = game::parseReplay(ride.text, "long.replay");
    ASSERT_EQ(back.frameTicks.size(), static_cast<size_t>(frames));
    EXPECT_EQ(back.frameTicks[50], 6);
    EXPECT_EQ(back.frameTicks[51], 2);
    EXPECT_EQ(back.frameTicks[52], 4);
    EXPECT_NEAR(back.seconds(), 130.0, 0.02);
    EXPECT_EQ(std::count(back.actions.begin(), back.actions.end(), '\n') - std::count(ride.text.begin(), ride.text.begin() + static_cast<long>(ride.text.find("\nactions\n")) + 9, '\n'),
              frames * 8 / 60 + 1);
}

// A window's frames come as the machine manages: the replay plays each with its own time.
TEST(Replay, AWindowsUnevenFramesPlayBackFrameByFrame) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    engine::Engine engine;
    game::ReplayRecorder recorder;
    constexpr int ticks = 240;
    recorder.begin(engine, false, 60.0, ticks);
    engine.openScene(1);
    for (long frame = 0; frame < 400; ++frame) {
        // Slow frames now and then (a stutter of 0.1 s among them), quick ones after them.
        const int n = frame == 30 ? 24 : frame % 13 == 5 ? 7 : frame % 13 == 6 ? 1 : 4;
        recorder.frameBegin(n / double(ticks));
        engine.beginFrame(static_cast<float>(n / double(ticks)));
        if (frame == 10) engine.input().keyEvent('w', true);
        if (frame == 150) engine.input().keyEvent('d', true);
        if (frame == 170) engine.input().keyEvent('d', false);
        engine.runFrame();
        recorder.frameEnd();
    }
    const engine::Vec3 end = engine.scene().findWithTag("Player")->transform().position();
    TempDir data;
    data.write("window.replay", recorder.end().text);
    RunResult r = runGame({"--headless", "--replay", (data.path() / "window.replay").string(), "--dump-state"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["ride"]["frames"], 400);
    const auto& p = r.dump["player"]["position"];
    EXPECT_EQ(p[0].get<float>(), end.x);
    EXPECT_EQ(p[1].get<float>(), end.y);
    EXPECT_EQ(p[2].get<float>(), end.z);
    EXPECT_GT(end.z, 5.0f) << "the bike rode";
}

// The ghost: a best ride of level 1 (the golden one, ridden by a player's script), then a
// second ride that stands still at the start.
class Ghost : public ::testing::Test {
protected:
    void SetUp() override {
        RunResult best = runGame({"--headless", "--scene", "1", "--level", "1", "--seconds", "46", "--data-dir", data.path().string()},
                                 goldenScript(1));
        ASSERT_EQ(best.exitCode, 0) << best.err;
        ASSERT_TRUE(fs::exists(game::bestGhostFile(data.path() / "replays", 1)));
    }
    RunResult ride(double seconds, const std::string& script = "") {
        RunResult r = runGame({"--headless", "--scene", "1", "--level", "1", "--seconds", std::to_string(seconds), "--data-dir",
                               data.path().string(), "--dump-state"},
                              script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }
    TempDir data;
};

TEST_F(Ghost, IsWhereTheBestRideWasAtTenSeconds) {
    RunResult bestAtTen = runGame({"--headless", "--replay", game::bestReplayFile(data.path() / "replays", 1).string(), "--seconds",
                                   "10", "--dump-state"});
    ASSERT_EQ(bestAtTen.exitCode, 0) << bestAtTen.err;
    RunResult now = ride(10);
    ASSERT_TRUE(now.dump["ghost"].is_object()) << now.dump;
    const auto& ghost = now.dump["ghost"]["position"];
    const auto& best = bestAtTen.dump["player"]["position"];
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ghost[i].get<double>(), best[i].get<double>(), 0.05) << i;
    // Far ahead of a player who has not moved.
    EXPECT_GT(ghost[2].get<double>() - now.dump["player"]["position"][2].get<double>(), 30.0);
}

TEST_F(Ghost, NeverChangesThePlayersRide) {
    const std::string script = "0.1 set Constants.accel true\n3 key 100 down\n3.3 key 100 up\n";
    RunResult with = ride(12, script);
    data.write("replays/ghost.json", "{\"ghost\": false}\n");
    RunResult without = ride(12, script);
    EXPECT_TRUE(with.dump["ghost"].is_object());
    EXPECT_TRUE(without.dump["ghost"].is_null());
    EXPECT_EQ(rideOf(with.dump), rideOf(without.dump));
}

TEST_F(Ghost, IsSwitchedInTheLevelSelectionAndRemembered) {
    auto selection = [&](engine::Engine& engine) {
        engine.setSettings(engine::SettingsStore::open(data.path()));
        engine.openScene(0);
        engine.instantiate("Menus/LevelSelection");
        engine.frame(1 / 60.0f);
        return engine.scene().findObjectOfType<game::GhostToggle>();
    };
    {
        engine::Engine engine;
        game::GhostToggle* toggle = selection(engine);
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(toggle->label);
        EXPECT_EQ(toggle->label->text, "GHOST: ON");
        toggle->Toggle();
        EXPECT_EQ(toggle->label->text, "GHOST: OFF");
    }
    {
        engine::Engine engine;
        game::GhostToggle* toggle = selection(engine);
        EXPECT_EQ(toggle->label->text, "GHOST: OFF");
        EXPECT_FALSE(game::ghostEnabled(engine));
    }
    EXPECT_TRUE(ride(1).dump["ghost"].is_null());
}

TEST_F(Ghost, IsDrawnOnlyAndItsWheelsTurnAsItGoes) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    engine::Engine engine;
    engine.setSettings(engine::SettingsStore::open(data.path()));
    engine.openScene(1);
    engine.frame(1 / 60.0f);
    engine::Object* ghost = engine.scene().find("GhostRider/Ghost");
    ASSERT_NE(ghost, nullptr);
    engine::Object* wheel = engine.scene().find("GhostRider/Ghost/front_wheel");
    ASSERT_NE(wheel, nullptr) << "the front wheel turns on a pivot of its own";
    const engine::Quat atStart = wheel->transform().localRotation();
    const float startZ = ghost->transform().position().z;
    // Every part a see-through mesh of the bike's, and nothing else: no body, no collider, no
    // behaviour that could take part in the ride.
    std::vector<engine::MeshRenderer*> parts;
    ghost->getComponentsInChildren(parts);
    std::vector<engine::MeshRenderer*> bikeParts;
    engine.scene().findWithTag("Player")->getComponentsInChildren(bikeParts);
    EXPECT_EQ(parts.size(), bikeParts.size());
    for (engine::MeshRenderer* r : parts) {
        EXPECT_LT(r->sharedMaterial()->color.w, 0.999f) << r->object().name();
        EXPECT_FALSE(r->castShadows);
    }
    // The rider sits as the player's does, hands to the bar, not spread in its bind pose: its
    // copy is no wider than the bike's bar (the bind pose's arms reach 1.8 m across).
    engine::Object* rider = engine.scene().find("GhostRider/Ghost/remy");
    ASSERT_NE(rider, nullptr);
    const engine::Mesh& posed = *rider->getComponent<engine::MeshRenderer>()->mesh;
    EXPECT_FALSE(posed.skinned());
    EXPECT_LT(posed.boundsMax().x - posed.boundsMin().x, 0.9f) << "the ghost's rider rides in its bind pose";
    std::vector<engine::Component*> others;
    ghost->getComponentsInChildren(others);
    for (engine::Component* c : others) EXPECT_NE(dynamic_cast<engine::MeshRenderer*>(c), nullptr) << "a " << typeid(*c).name();
    for (int i = 0; i < 120; ++i) engine.frame(1 / 60.0f);
    EXPECT_GT(ghost->transform().position().z, startZ + 3.0f) << "the ghost rides on";
    EXPECT_LT(glm::dot(wheel->transform().localRotation(), atStart), 0.999f) << "the wheel did not turn";
}

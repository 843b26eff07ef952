// Golden replays: each level's clear by the fair rider, recorded once as a replay kept in
// tests/replays/, played back headless by the real executable. The whole ride must come out
// as it was recorded: the clear decided on the same frame, at the same time, and the bike
// where it was then and at the end. Physics, controls and courses all show up here.
//
// A change that is meant to ride differently re-records them: scripts/record-goldens (it runs
// the disabled GoldenRecording tests below, which write tests/replays/LevelNN.replay).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FairRider.h"
#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayRecorder.h"
#include "game/state/Constants.h"

namespace fs = std::filesystem;
using game::Constants;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

fs::path goldenFile(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "Level%02d.replay", level);
    return testing_support::testContent().parent_path() / "replays" / name;
}

std::string levelName(const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); }

void expectAt(const nlohmann::json& xyz, const engine::Vec3& p, const char* what) {
    ASSERT_TRUE(xyz.is_array()) << what;
    EXPECT_NEAR(xyz[0].get<double>(), p.x, 1e-3) << what;
    EXPECT_NEAR(xyz[1].get<double>(), p.y, 1e-3) << what;
    EXPECT_NEAR(xyz[2].get<double>(), p.z, 1e-3) << what;
}

} // namespace

class GoldenReplay : public ::testing::TestWithParam<int> {};

TEST_P(GoldenReplay, PlaysBackToTheClearItRecorded) {
    const fs::path file = goldenFile(GetParam());
    ASSERT_TRUE(fs::exists(file)) << file << " is missing: record it with scripts/record-goldens";
    game::Replay golden;
    try {
        golden = game::loadReplay(file.string());
    } catch (const game::ReplayError& e) {
        FAIL() << e.what() << " (re-record with scripts/record-goldens)";
    }
    ASSERT_TRUE(golden.finish) << "the golden ride did not clear";
    TempDir data;
    RunResult r = testing_support::runGame({"--headless", "--replay", file.string(), "--dump-state", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    const nlohmann::json& finish = r.dump["ride"]["finish"];
    ASSERT_TRUE(finish.is_object()) << "the replay did not clear: " << r.dump["ride"];
    EXPECT_EQ(finish["frame"].get<long>(), golden.finish->frame) << "cleared on another frame";
    EXPECT_NEAR(finish["seconds"].get<double>(), golden.finish->seconds, 1e-6);
    expectAt(finish["position"], golden.finish->position, "where the clear was decided");
    expectAt(r.dump["player"]["position"], golden.endPosition, "where the ride ended");
    EXPECT_EQ(r.dump["ride"]["frames"].get<long>(), golden.frames);
    bool clearMenu = false;
    for (const auto& root : r.dump["roots"]) clearMenu = clearMenu || root == "LevelClearMenu(Clone)";
    EXPECT_TRUE(clearMenu) << r.dump["roots"];
}

INSTANTIATE_TEST_SUITE_P(Levels, GoldenReplay, ::testing::Range(1, 16), levelName);

// Rides each level with the fair rider in the game's own frame loop, recording its control
// flags as the script's "set" actions, until the clear menu opens.
class GoldenRecording : public ::testing::TestWithParam<int> {};

TEST_P(GoldenRecording, DISABLED_RecordsTheFairRidersClear) {
    const int level = GetParam();
    Constants::resetToLaunch();
    Constants::currentlevel = level;
    Constants::scenetoload = 1;
    engine::Engine engine;
    game::ReplayRecorder recorder;
    constexpr double dt = 1.0 / 60;
    recorder.begin(engine, false, 60.0);
    engine.openScene(1);
    auto frame = [&] {
        recorder.frameBegin(dt);
        engine.frame(static_cast<float>(dt));
        recorder.frameEnd();
    };
    frame();
    fair::FairRider rider(engine);
    ASSERT_TRUE(rider.survey(level));
    struct Flag { const char* name; bool* value; };
    const Flag flags[] = {{"accel", &Constants::accel}, {"brake", &Constants::brake},
                          {"steerleft", &Constants::steerleft}, {"steerright", &Constants::steerright}};
    const int frames = static_cast<int>(Constants::levelTimeTable[static_cast<size_t>(level - 1)] * 60) + 120;
    bool before[4];
    for (int f = 0; f < frames && !engine.scene().find("LevelClearMenu(Clone)"); ++f) {
        for (int i = 0; i < 4; ++i) before[i] = *flags[i].value;
        rider.decide();
        for (int i = 0; i < 4; ++i)
            if (*flags[i].value != before[i])
                recorder.note({"set", std::string("Constants.") + flags[i].name, *flags[i].value ? "true" : "false"});
        frame();
    }
    ASSERT_TRUE(engine.scene().find("LevelClearMenu(Clone)")) << "the fair rider did not clear level " << level;
    game::ReplayRecorder::Result ride = recorder.end();
    ASSERT_TRUE(ride.replay.finish);
    const fs::path file = goldenFile(level);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << ride.text;
    std::printf("%s: cleared on frame %ld (%.3f s), %ld frames, %zu bytes\n", file.filename().c_str(), ride.replay.finish->frame,
                ride.replay.finish->seconds, ride.replay.frames, ride.text.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, GoldenRecording, ::testing::Range(1, 16), levelName);

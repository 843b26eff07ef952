// The pedalrush executable, run headless as the tests and tuning runs use it.
#include <gtest/gtest.h>

#include <cctype>

#include "TestSupport.h"

using testing_support::runGame;
using testing_support::TempDir;

namespace {
// A comparison yields 0 or 1, so the sum is the number of matches. An entry that is not a string
// never equals the name, and a null list has nothing to iterate over and gives 0.
int countOf(const nlohmann::json& roots, const std::string& name) {
    int n = 0;
    for (const auto& r : roots) n += r == name;
    return n;
}
} // namespace

TEST(Runner, LevelThreeCountsDownAndAppliesTheSwitches) {
    TempDir data;
    // With "-" as its file, the log goes to standard output, which is why the sound lines are
    // looked for in r.out and not in r.err.
    auto r = runGame({"--headless", "--scene", "1", "--level", "3", "--seconds", "1.5", "--log", "-", "--dump-state",
                      "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The newline is part of the search, so a longer value such as volume10 would not count as a
    // match.
    EXPECT_NE(r.out.find("volume1\n"), std::string::npos);
    EXPECT_NE(r.out.find("audio0\n"), std::string::npos);
    // Stops here with the program's output if no state was dumped, since the lookups below need an
    // object.
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    EXPECT_EQ(r.dump["scene"], 1);
    // The list counts from 0, so level 3 is entry 2. Its 68 seconds less the 1.5 played leave
    // 66.5, give or take one frame at 60 a second.
    EXPECT_NEAR(r.dump["constants"]["leveltime"][2].get<double>(), 68.0 - 1.5, 1.0 / 60);
    // 66.5 seconds left are one minute and six whole seconds; the half second is not shown.
    EXPECT_EQ(r.dump["timerText"], "01:06");
    EXPECT_EQ(r.dump["constants"]["currentlevel"], 3);
}

TEST(Runner, RunningOutOfTimeOpensTheFailMenuExactlyOnce) {
    TempDir data;
    // The ride must outlast the level's time limit, and the frames after it ran out are where a
    // menu opened again would show up as a second root.
    auto r = runGame({"--headless", "--scene", "1", "--level", "1", "--seconds", "65", "--dump-state", "--data-dir",
                      data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Zero means the menu never opened, two or more that it was opened again; both fail.
    EXPECT_EQ(countOf(r.dump["roots"], "LevelFailMenu(Clone)"), 1) << r.dump["roots"];
}

TEST(Runner, SettingsWrittenInOneRunAreReadInTheNext) {
    TempDir data;
    // Written in the ride, where no first-run set-up of the menu resets the switches.
    auto first = runGame({"--headless", "--scene", "1", "--seconds", "0.1", "--data-dir", data.path().string()},
                         "0 pref score 900\n0 pref speedbike1 0.4\n0 pref music 1\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Only the shared data folder links the two runs: this one has no script, so the values can
    // come from nowhere else.
    auto second = runGame({"--headless", "--scene", "1", "--seconds", "0.1", "--log", "-", "--dump-state", "--data-dir",
                           data.path().string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.dump["settings"]["score"], 900);
    // A tolerance is needed because 0.4 kept as a float reads back as about 0.400000006, which is
    // not equal to the double 0.4.
    EXPECT_NEAR(second.dump["settings"]["speedbike1"].get<double>(), 0.4, 1e-6);
    // Stored music 1 means off: the ride logs volume0 here, against volume1 in the level three
    // test, which sets no preference.
    EXPECT_NE(second.out.find("volume0"), std::string::npos);
}

TEST(Runner, ADamagedSettingsFileIsReportedKeptAndReplaced) {
    TempDir data;
    data.write("settings.db", "SQLite format 3\0garbage that is no longer a database");
    auto r = runGame({"--headless", "--seconds", "0.1", "--dump-state", "--data-dir", data.path().string()},
                     "0 pref score 5\n");
    // Damage to the settings does not stop the game: the run still ends with 0 and the trouble is
    // only told on the error output.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find((data.path() / "settings.db").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kept it as"), std::string::npos) << r.err;
    // The score set by this run's script is in the dump, so settings can be stored again after the
    // damaged file was put aside.
    EXPECT_EQ(r.dump["settings"]["score"], 5);
}

TEST(Runner, ScriptActionsSetStateAndCallOperationsByName) {
    TempDir data;
    auto r = runGame({"--headless", "--scene", "1", "--level", "2", "--seconds", "1", "--dump-state", "--data-dir",
                      data.path().string()},
                     "# set, then call an operation by name on an object and on the first carrier\n"
                     "0.5 set Constants.currentskin 3\n"
                     "0.5 set Constants.respawnpos 1,2,3\n"
                     "0.5 call UIManager UIManager.DisableHudmenu\n"
                     "0.6 call * UIManager.Enablehudmenu\n"
                     "0.7 call Canvas/HUD UIManager.btnsound\n");
    // A call whose target is not there is reported when its time comes and the run goes on to exit
    // 0, unlike a malformed line, which is refused with 2.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["constants"]["currentskin"], 3);
    // The three comma-separated parts become a list of numbers; JSON numbers compare by value, so
    // 1 and 1.0 would both pass.
    EXPECT_EQ(r.dump["constants"]["respawnpos"], nlohmann::json({1.0, 2.0, 3.0}));
    EXPECT_NE(r.err.find("no active object \"Canvas/HUD\" carrying UIManager"), std::string::npos) << r.err;
}

// One refused launch: the arguments, the script (empty when the options are at fault) and a piece
// of text the error message must contain.
struct Refusal {
    std::vector<std::string> args;
    std::string script;
    std::string says;
};

class RunnerRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(RunnerRefuses, WithExitTwoAndAMessageNamingTheProblem) {
    TempDir data;
    // A copy, because the parameter is shared and constant while the data folder has to be added.
    auto args = GetParam().args;
    // Added last, so a case ending in an option that lacks its value would find --data-dir as the
    // next argument.
    args.insert(args.end(), {"--data-dir", data.path().string()});
    auto r = runGame(args, GetParam().script);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    // Counting newlines holds the message to a single finished line: a second line fails, and so
    // does a missing line end.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerRefuses, ::testing::Values(
    Refusal{{"--headless", "--frobnicate"}, "", "unknown option --frobnicate"},
    Refusal{{"--headless", "--scene", "1", "--level", "16"}, "", "--level"},
    Refusal{{"--headless", "--scene", "1", "--level", "0"}, "", "--level"},
    Refusal{{"--headless", "--bike", "9"}, "", "no bike 9"},
    Refusal{{"--headless", "--seconds", "soon"}, "", "--seconds"},
    Refusal{{"--headless"}, "0 call\n", ":1: call wants"},
    Refusal{{"--headless"}, "# fine\n1 jump high\n", ":2: unknown action"},
    Refusal{{"--headless", "--content", "/nonexistent/folder"}, "", "no folder /nonexistent/folder"},
    // A missed value: the next option is not taken for a file or folder name.
    Refusal{{"--headless", "--data-dir", "--help"}, "", "--data-dir needs a file or folder, not the option --help"},
    Refusal{{"--headless", "--screenshot", "--seconds", "1"}, "", "--screenshot needs a file or folder"},
    // Numbers that are not whole, finite and in range never run (nor hang, nor abort).
    Refusal{{"--headless", "--fps", "nan"}, "", "--fps"},
    Refusal{{"--headless", "--fps", "inf"}, "", "--fps"},
    Refusal{{"--headless", "--seconds", "nan"}, "", "--seconds"},
    Refusal{{"--headless", "--seconds", "inf"}, "", "--seconds"},
    Refusal{{"--headless", "--seconds", "1e308"}, "", "--seconds"},
    Refusal{{"--headless", "--seconds", "0x10"}, "", "--seconds"},
    Refusal{{"--headless", "--level", "99999999999"}, "", "--level"},
    Refusal{{"--headless"}, "1e400 quit\n", ":1: a line starts with its time"},
    Refusal{{"--headless"}, "nan quit\n", ":1: a line starts with its time"},
    Refusal{{"--headless"}, "0 pref k 99999999999\n", ":1: pref wants"},
    Refusal{{"--headless"}, "0 pref k nan\n", ":1: pref wants"},
    Refusal{{"--headless"}, "0 pref k 0x1F\n", ":1: pref wants"},
    Refusal{{"--headless"}, "0 pref k 1e40\n", ":1: pref wants"},
    Refusal{{"--headless"}, "\n0 key 99999999999 down\n", ":2: key wants"},
    Refusal{{"--headless"}, "0 pointer down 1e40 1\n", ":1: pointer wants"},
    Refusal{{"--headless"}, "0 touch 99999999999 began 1 1\n", ":1: touch wants"},
    Refusal{{"--headless"}, "0 call * UIManager.btnsound 1e40\n", ":1: call's number"},
    Refusal{{"--headless"}, "0 call * UIManager.btnsound 99999999999\n", ":1: call's number"},
    // The shared state's fields and their types are known before the script runs.
    Refusal{{"--headless"}, "0 quit\n0 set Constants.acel true\n", ":2: Constants has no field \"acel\""},
    Refusal{{"--headless"}, "0 set Constants.accel maybe\n", ":1: Constants.accel cannot take the value \"maybe\""},
    Refusal{{"--headless"}, "0 set Constants.currentlevel 2.5\n", ":1: Constants.currentlevel cannot take"},
    Refusal{{"--headless"}, "0 set Constants.respawnpos 1,2\n", ":1: Constants.respawnpos cannot take"},
    Refusal{{"--headless"}, "0 set Constants.leveltime 60\n", ":1: Constants.leveltime cannot take"}),
    [](const testing::TestParamInfo<Refusal>& info) {
        // A readable name from what is refused: the options, else the script's first action.
        std::string n;
        // Every case has --headless, so it would tell nothing apart. For level 0 this gives
        // "--scene_1_--level_0_", which ends up as scene_1_level_0_2.
        for (const std::string& a : info.param.args)
            if (a != "--headless") n += a + "_";
        if (!info.param.script.empty()) n += "script_" + info.param.script;
        std::string out;
        // Test names may hold only letters, digits and underscores. The cast matters because
        // isalnum is undefined for a negative char.
        for (char c : n) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        while (out.find("__") != std::string::npos) out.replace(out.find("__"), 2, "_");
        while (!out.empty() && out.back() == '_') out.pop_back();
        while (!out.empty() && out.front() == '_') out.erase(0, 1);
        // The index keeps names unique, as the framework demands, even where two cases differ only
        // in punctuation.
        return out + "_" + std::to_string(info.index);
    });

TEST(Runner, AScriptThatIsAFolderIsRefused) {
    TempDir data;
    // The temporary folder serves twice, as the data folder and as a script path that exists but
    // cannot be read as a file.
    auto r = runGame({"--headless", "--script", data.path().string(), "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is not a file"), std::string::npos) << r.err;
}

TEST(Runner, PrefStoresWholeNumbersAsIntegersAndDecimalsAsFloats) {
    TempDir data;
    // 2147483647 is the largest 32-bit integer and must survive exactly, while 1e5, though whole
    // in value, is written with an exponent and is compared as a float.
    auto r = runGame({"--headless", "--seconds", "0.1", "--dump-state", "--data-dir", data.path().string()},
                     "0 pref score 2147483647\n0 pref big 1e5\n0 pref brakebike0 0.4\n0 pref neg -12\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["settings"]["score"], 2147483647);
    EXPECT_FLOAT_EQ(r.dump["settings"]["big"].get<float>(), 1e5f);
    EXPECT_FLOAT_EQ(r.dump["settings"]["brakebike0"].get<float>(), 0.4f);
    EXPECT_EQ(r.dump["settings"]["neg"], -12);
}

// Checking the content builds every scene and template first: a broken level is refused
// with its file and JSON path before anything runs, even when the ride is on another level.
TEST(Runner, ABrokenContentFileIsRefusedBeforeAnythingRunsWhenCheckingContent) {
    TempDir mod, data;
    // The file is valid JSON and only the scale has the wrong kind of value, so the error can
    // point at it: /children/0/scale is the first child's scale.
    mod.write("Resources/Levels/Level05.json", R"({"name": "Level05", "children": [{"name": "Ground", "scale": "big"}]})");
    auto r = runGame({"--headless", "--scene", "1", "--level", "1", "--content", mod.path().string(), "--log", "-",
                      "--data-dir", data.path().string(), "--check-content"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Level05.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/children/0/scale"), std::string::npos) << r.err;
    // A ride logs volume1 when it starts, so its absence shows none did. This relies on --log -
    // above; without it the text would be missing in any case.
    EXPECT_EQ(r.out.find("volume1"), std::string::npos) << "nothing ran";
}

// A normal launch reads only what its scenes use: the broken level is no matter on another
// level, and on its own it is refused just as clearly when the ride loads it.
TEST(Runner, ABrokenContentFileIsToldWhenItIsLoaded) {
    TempDir mod, data;
    mod.write("Resources/Levels/Level05.json", R"({"name": "Level05", "children": [{"name": "Ground", "scale": "big"}]})");
    // The folder holds nothing but Level05.json, yet level 1 runs, so whatever it lacks comes from
    // the game's own content.
    auto other = runGame({"--headless", "--scene", "1", "--level", "1", "--seconds", "1", "--content", mod.path().string(),
                          "--data-dir", data.path().string()});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    auto broken = runGame({"--headless", "--scene", "1", "--level", "5", "--seconds", "1", "--content", mod.path().string(),
                           "--data-dir", data.path().string()});
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.err.find("Level05.json"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("/children/0/scale"), std::string::npos) << broken.err;
    // No --content here, so only the game's own files are checked, and zero seconds leave nothing
    // to play afterwards.
    auto checked = runGame({"--headless", "--check-content", "--seconds", "0", "--data-dir", data.path().string()});
    EXPECT_EQ(checked.exitCode, 0) << "the game's own content is sound: " << checked.err;
}

TEST(Runner, HelpListsTheOptions) {
    auto r = runGame({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The expectation does not stop the loop, so one run names each option the help text lacks.
    for (const char* opt : {"--headless", "--scene", "--level", "--bike", "--data-dir", "--content", "--script",
                            "--seconds", "--fps", "--log", "--dump-state", "--screenshot", "--width", "--check-content", "--gles"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

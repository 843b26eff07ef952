// What a desktop user meets around the game itself: the version on the command line and in
// the main menu, the help, and the crash report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/state/GameVersion.h"

using testing_support::runGame;
using testing_support::TempDir;

TEST(Desktop, VersionIsTheProjectsAndMatchesTheMainMenuCorner) {
    auto r = runGame({"--version"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("^pedalrush ([0-9]+\\.[0-9]+\\.[0-9]+)\n"))) << r.out;
    EXPECT_EQ(m[1], game::gameVersion);

    // A later launch: both privacy notices accepted, so the main menu's panel shows.
    engine::Engine e;
    e.settings().setInt("privacy", 1);
    e.settings().setInt("privacypolicy", 1);
    e.openScene(0);
    for (int i = 0; i < 3; ++i) e.frame(1.0f / 60);
    engine::Object* label = nullptr;
    for (engine::Object* o : e.scene().objects())
        if (o->name() == "Version" && o->activeInHierarchy()) label = o;
    ASSERT_NE(label, nullptr) << "the main menu has a Version label";
    ASSERT_NE(label->getComponent<engine::Text>(), nullptr);
    EXPECT_EQ(label->getComponent<engine::Text>()->text, "v" + m[1].str());
}

TEST(Desktop, HelpListsEveryOptionTheParserTakes) {
    auto r = runGame({"--help"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each option is described, and the parser takes it: followed by a value and an unknown
    // option, the refusal is of what follows, never of the option itself.
    for (const char* opt : {"--headless", "--scene", "--level", "--bike", "--data-dir", "--config-dir", "--content", "--script",
                            "--seconds", "--fps", "--log", "--dump-state", "--screenshot", "--width",
                            "--replay", "--version", "--help", "--crash-test"}) {
        EXPECT_NE(r.out.find(std::string("  ") + opt), std::string::npos) << opt << " is not described";
        if (opt == std::string("--help") || opt == std::string("--version")) continue;
        auto tried = runGame({opt, "1", "--frobnicate"});
        EXPECT_EQ(tried.exitCode, 2) << opt;
        EXPECT_EQ(tried.err.find("unknown option " + std::string(opt)), std::string::npos) << opt << " is not parsed";
    }
}

namespace {
// Runs the game with its state folder (crash reports, run logs) in `state`.
testing_support::RunResult runWithState(const TempDir& state, const std::vector<std::string>& args) {
    const char* before = std::getenv("XDG_STATE_HOME");
    const std::string kept = before ? before : "";
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    auto r = runGame(args);
    if (before) setenv("XDG_STATE_HOME", kept.c_str(), 1); else unsetenv("XDG_STATE_HOME");
    return r;
}

std::string onlyCrashReport(const std::filesystem::path& dir, std::string& name) {
    std::string text;
    int count = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (f.path().filename().string().rfind("crash-", 0) != 0) continue;
        ++count;
        name = f.path().string();
        std::ifstream in(f.path());
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return count == 1 ? text : "";
}
} // namespace

struct Crash {
    const char* kind;
    const char* says;   // what the report and standard error say happened
};

class CrashReport : public ::testing::TestWithParam<Crash> {};

TEST_P(CrashReport, WritesAReadableTraceToTheStateFolderAndSaysWhere) {
    TempDir state, data;
#ifdef PEDALRUSH_SANITIZE
    // AddressSanitizer takes a segfault for itself; a player's build has no sanitizer, so let
    // the game's own handler have it, as it would there.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanWas = asan ? asan : "";
    setenv("ASAN_OPTIONS", (asanWas.empty() ? std::string("handle_segv=0") : asanWas + ":handle_segv=0").c_str(), 1);
#endif
    auto r = runWithState(state, {"--headless", "--scene", "1", "--seconds", "1", "--log", "-", "--data-dir",
                                  data.path().string(), "--crash-test", GetParam().kind});
#ifdef PEDALRUSH_SANITIZE
    if (asan) setenv("ASAN_OPTIONS", asanWas.c_str(), 1); else unsetenv("ASAN_OPTIONS");
#endif
    EXPECT_NE(r.exitCode, 0);
    std::string file;
    const std::string report = onlyCrashReport(state.path() / "pedalrush", file);
    ASSERT_FALSE(report.empty()) << "one crash report in the state folder; stderr: " << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << "standard error names the report: " << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_NE(report.find(std::string("Pedal Rush ") + game::gameVersion + " crashed: " + GetParam().says),
              std::string::npos) << report;
    // A readable trace: the game's own functions by name, with their source files.
    EXPECT_NE(report.find("in crashOnPurpose"), std::string::npos) << report;
    EXPECT_NE(report.find("app/Runner.cpp\", line"), std::string::npos) << report;
    EXPECT_NE(report.find("app/main.cpp\", line"), std::string::npos) << report;
    // And the log lines the game wrote before it crashed (the ride's first frame's sound switches).
    EXPECT_NE(report.find("  volume1"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashReport, ::testing::Values(
    Crash{"segv", "SIGSEGV"}, Crash{"abort", "SIGABRT"},
    Crash{"throw", "an uncaught exception (std::runtime_error: a crash on purpose"}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(Desktop, ARunThatEndsWellLeavesNoCrashReport) {
    TempDir state, data;
    auto r = runWithState(state, {"--headless", "--seconds", "0.2", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string file;
    EXPECT_TRUE(!std::filesystem::exists(state.path() / "pedalrush") ||
                onlyCrashReport(state.path() / "pedalrush", file).empty());
}

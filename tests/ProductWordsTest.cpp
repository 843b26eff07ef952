// The product's words reach the player as before, though the engine names no product: the
// executable gives the engine its name (before every notice on standard error) and its
// version text (the ad network's start-up writes it to the log).
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"

using testing_support::runGame;
using testing_support::TempDir;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

} // namespace

TEST(ProductWords, TheEnginesNoticesCarryTheGamesNameWhateverTheExecutableIsCalled) {
    // A mesh whose triangles name a vertex it lacks: the engine's physics tells of it and rides on.
    TempDir mod, data, bin;
    mod.write("Scenes/0.json", R"({"objects": [{"name": "Wall", "components": [{"type": "MeshCollider",
        "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 7, 0, 1, 2]}]}]})");
    std::filesystem::create_symlink(PEDALRUSH_EXE, bin.path() / "bike-game");
    const auto r = runGame({"--headless", "--seconds", "0.1", "--content", mod.path().string(), "--data-dir", data.path().string()},
                           {}, bin.path() / "bike-game");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(linesOf(r.err), std::vector<std::string>{
        "pedalrush: MeshCollider on \"Wall\": 1 triangles name vertices that do not exist and were left out"});
}

TEST(ProductWords, ABrokenLevelIsToldUnderTheGamesNameByTheEngineAndTheLaunch) {
    TempDir mod, data;
    mod.write("Resources/Levels/Level05.json", R"({"name": "Level05", "children": [{"name": "Ground", "scale": "big"}]})");
    const auto r = runGame({"--headless", "--scene", "1", "--level", "5", "--seconds", "1", "--content", mod.path().string(),
                            "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    const auto lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    for (const std::string& l : lines) {
        EXPECT_EQ(l.rfind("pedalrush: ", 0), 0u) << l;
        EXPECT_NE(l.find("Level05.json: at /children/0/scale"), std::string::npos) << l;
    }
}

TEST(ProductWords, TheStartUpReportsTheEnginesVersionAsTheGameNamesIt) {
    TempDir data;
    const auto r = runGame({"--headless", "--seconds", "0.1", "--log", "-", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = linesOf(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "MyAppStart: engine version : PedalRush engine 0.1"), 1) << r.out;
}

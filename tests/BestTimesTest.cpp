// Best times: the table of its own beside the saved keys, and three clears of the first course
// as a player rides them, each a new launch on the same save: the first clear is the best, a
// slower one keeps it, a faster one replaces it, and the clear menu, the HUD's splits and the
// level selection say so.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sqlite3.h>

#include "FirstCourseRider.h"
#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/menus/LevelClearMenu.h"
#include "game/ride/RideHud.h"
#include "game/ride/playercontrol.h"
#include "game/state/BestTimes.h"
#include "game/state/Constants.h"

using namespace engine;
using game::BestTimes;
using game::Constants;
using testing_support::TempDir;

TEST(BestTimes, KeepTheFastestClearOfEachLevelAndModeAcrossLaunches) {
    TempDir data;
    {
        auto store = SettingsStore::open(data.path());
        BestTimes& times = BestTimes::of(*store);
        EXPECT_EQ(times.best(2, 1), nullptr);
        struct Step { int mode, level; float seconds; bool best; float kept; };
        const Step steps[] = {
            {2, 1, 48.5f, true, 48.5f},  // the first clear is the best
            {2, 1, 51.0f, false, 48.5f}, // slower keeps it
            {2, 1, 48.5f, false, 48.5f}, // as fast is not better
            {2, 1, 46.25f, true, 46.25f}, // faster replaces it
            {1, 1, 60.0f, true, 60.0f},  // the other mode keeps its own
            {2, 3, 70.0f, true, 70.0f},  // and so does every level
            {2, 4, std::numeric_limits<float>::quiet_NaN(), false, -1.0f}, // no time, no best
            {2, 4, 0.0f, false, -1.0f},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(std::to_string(s.mode) + "/" + std::to_string(s.level) + " " + std::to_string(s.seconds));
            EXPECT_EQ(times.record(s.mode, s.level, s.seconds, {10.0f, s.seconds / 2}), s.best);
            const game::BestRide* kept = times.best(s.mode, s.level);
            if (s.kept < 0) {
                EXPECT_EQ(kept, nullptr);
                continue;
            }
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->seconds, s.kept);
            EXPECT_EQ(kept->splits.back(), s.kept / 2) << "the splits are the best ride's";
        }
        // Beside the saved keys, not among them.
        EXPECT_TRUE(store->all().empty());
    }
    // The next launch reads them back, to the bit.
    auto store = SettingsStore::open(data.path());
    const BestTimes& times = BestTimes::of(*store);
    ASSERT_NE(times.best(2, 1), nullptr);
    EXPECT_EQ(times.best(2, 1)->seconds, 46.25f);
    EXPECT_EQ(times.best(2, 1)->splits, (std::vector<float>{10.0f, 46.25f / 2}));
    ASSERT_NE(times.best(1, 1), nullptr);
    EXPECT_EQ(times.best(1, 1)->seconds, 60.0f);
    EXPECT_EQ(times.best(1, 3), nullptr);
    // In a table of its own in the same file.
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store->database(), "SELECT COUNT(*) FROM best_times;", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), 3);
    sqlite3_finalize(q);
}

TEST(BestTimes, LiveAsLongAsAStoreThatCannotBeSaved) {
    SettingsStore memory;
    EXPECT_TRUE(BestTimes::of(memory).record(2, 5, 62.0f, {}));
    EXPECT_FALSE(BestTimes::of(memory).record(2, 5, 63.0f, {}));
    ASSERT_NE(BestTimes::of(memory).best(2, 5), nullptr);
    EXPECT_EQ(BestTimes::of(memory).best(2, 5)->seconds, 62.0f);
    SettingsStore other;
    EXPECT_EQ(BestTimes::of(other).best(2, 5), nullptr);
}

TEST(BestTimes, AHandEditedRowIsNoBestToBeat) {
    TempDir data;
    {
        auto store = SettingsStore::open(data.path());
        BestTimes::of(*store).record(2, 1, 40.0f, {12.5f});
        sqlite3_exec(store->database(),
                     "INSERT INTO best_times VALUES (2, 2, -3, ''), (2, 3, 55.5, '1.5 x 2');", nullptr, nullptr, nullptr);
    }
    auto store = SettingsStore::open(data.path());
    const BestTimes& times = BestTimes::of(*store);
    EXPECT_EQ(times.best(2, 2), nullptr);
    ASSERT_NE(times.best(2, 3), nullptr);
    EXPECT_EQ(times.best(2, 3)->splits, std::vector<float>{1.5f}) << "the splits read up to the damage";
    EXPECT_EQ(times.best(2, 1)->splits, std::vector<float>{12.5f});
}

TEST(BestTimes, ReadAsMinutesSecondsAndHundredths) {
    const std::pair<float, const char*> times[] = {{48.27f, "0:48.27"}, {65.4f, "1:05.40"}, {130.0f, "2:10.00"},
                                                   {59.996f, "1:00.00"}, {0.0f, "0:00.00"}};
    for (auto [s, text] : times) EXPECT_EQ(BestTimes::format(s), text) << s;
    const std::pair<float, const char*> splits[] = {{-1.24f, "-1.24"}, {0.5f, "+0.50"}, {0.0f, "+0.00"},
                                                    {-0.001f, "+0.00"}, {-12.345f, "-12.35"}};
    for (auto [s, text] : splits) EXPECT_EQ(BestTimes::formatDifference(s), text) << s;
    EXPECT_EQ(BestTimes::modeOf(1), 1);
    EXPECT_EQ(BestTimes::modeOf(2), 2);
    EXPECT_EQ(BestTimes::modeOf(0), 2) << "no mode chosen counts for mode 2, as its unlocks do";
}

namespace {

struct Clear {
    float seconds = -1;               // the time kept by the ride
    std::string timeText, bestText;   // what the clear menu says
    bool newBest = false;
    std::vector<float> splits;        // when the ride passed each checkpoint
    std::string firstSplit;           // the HUD's split at the first checkpoint
    Vec4 firstSplitColor{0.0f};
    Vec4 aheadColor{0.0f};
};

// One launch on the save in `data`: the fair rider rides level 1, after standing still for
// `waitSeconds`, until the clear menu is open.
Clear clearFirstCourse(const TempDir& data, float waitSeconds) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Engine engine;
    engine.setSettings(SettingsStore::open(data.path()));
    engine.openScene(1);
    engine.frame(1 / 60.0f);
    for (int i = 0; i < static_cast<int>(waitSeconds * 60); ++i) engine.frame(1 / 60.0f);
    testing_support::FirstCourseRider rider(engine);
    auto* hud = engine.scene().findObjectOfType<game::RideHud>();
    auto* course = engine.scene().findObjectOfType<game::playercontrol>();
    Clear out;
    if (!hud || !course) return out;
    out.aheadColor = hud->aheadColor;
    for (int frame = 0; frame < 70 * 60 && !engine.scene().find("LevelClearMenu(Clone)"); ++frame) {
        const int before = Constants::checkpointcounter;
        rider.ride();
        if (before == 0 && Constants::checkpointcounter == 1) {
            engine.frame(1 / 60.0f);
            out.firstSplit = hud->split->text;
            out.firstSplitColor = hud->split->color;
        }
    }
    engine.frame(1 / 60.0f); // the menu starts in the frame after it was opened
    auto* menu = engine.scene().findObjectOfType<game::LevelClearMenu>();
    if (!menu) return out;
    out.seconds = course->finishTime;
    out.splits = course->checkpointTimes;
    out.timeText = menu->rideTime->text;
    out.bestText = menu->bestTime->text;
    out.newBest = menu->newBest->activeSelf();
    return out;
}

float storedBest(const TempDir& data) {
    auto store = SettingsStore::open(data.path());
    const game::BestRide* best = BestTimes::of(*store).best(2, 1);
    return best ? best->seconds : -1.0f;
}

} // namespace

TEST(BestTimes, ClearingTheFirstCourseKeepsItsTimeASlowerClearKeepsTheBestAFasterOneReplacesIt) {
    TempDir data;
    // Standing still at the start costs the rider that time, give or take the car at the
    // crossing, which a later rider may meet or miss: 6 s more makes a clearly slower ride.
    const Clear first = clearFirstCourse(data, 6.0f);
    ASSERT_GT(first.seconds, 20.0f) << "the first course was not cleared";
    EXPECT_LT(first.seconds, 60.0f);
    EXPECT_FLOAT_EQ(storedBest(data), first.seconds) << "the store holds the time of the clear";
    EXPECT_EQ(first.timeText, "Time  " + BestTimes::format(first.seconds));
    EXPECT_EQ(first.bestText, "Best  " + BestTimes::format(first.seconds));
    EXPECT_TRUE(first.newBest) << "a first clear is a new best";
    EXPECT_EQ(first.firstSplit, "") << "no best ride to compare with yet";

    const Clear slower = clearFirstCourse(data, 12.0f);
    ASSERT_GT(slower.seconds, first.seconds + 1.0f);
    EXPECT_FLOAT_EQ(storedBest(data), first.seconds) << "a slower clear keeps the best";
    EXPECT_EQ(slower.timeText, "Time  " + BestTimes::format(slower.seconds));
    EXPECT_EQ(slower.bestText, "Best  " + BestTimes::format(first.seconds));
    EXPECT_FALSE(slower.newBest);
    EXPECT_EQ(slower.firstSplit.substr(0, 1), "+") << "behind the best at the first checkpoint";

    const Clear faster = clearFirstCourse(data, 0.0f);
    ASSERT_GT(faster.seconds, 20.0f);
    ASSERT_LT(faster.seconds, first.seconds - 1.0f);
    EXPECT_FLOAT_EQ(storedBest(data), faster.seconds) << "a faster clear replaces the best";
    EXPECT_EQ(faster.bestText, "Best  " + BestTimes::format(faster.seconds) + "  (was " + BestTimes::format(first.seconds) + ")");
    EXPECT_TRUE(faster.newBest) << "the clear menu says so";
    // Off the line earlier than the best ride: that much ahead at the first gate.
    ASSERT_FALSE(faster.splits.empty());
    ASSERT_EQ(first.splits.size(), faster.splits.size());
    EXPECT_EQ(faster.firstSplit, BestTimes::formatDifference(faster.splits[0] - first.splits[0]));
    EXPECT_LT(faster.splits[0] - first.splits[0], -5.0f);
    EXPECT_EQ(faster.firstSplitColor, faster.aheadColor);
    std::printf("Level01 clears: %.2f s, then %.2f s (kept %.2f s), then %.2f s (new best)\n", first.seconds,
                slower.seconds, first.seconds, faster.seconds);

    // The level selection of the mode shows it; the other mode's knows nothing of it.
    Engine engine;
    engine.setSettings(SettingsStore::open(data.path()));
    engine.openEmptyScene(0);
    engine.instantiate("Menus/LevelSelection1");
    engine.instantiate("Menus/LevelSelection");
    engine.frame(1 / 60.0f);
    // Finding by path sees active objects only; the marks of levels never cleared are hidden.
    auto label = [&](const char* menu, int level, const char* child) -> Object* {
        Object* button = engine.scene().find(std::string(menu) + "(Clone)/Levels/Level" + std::to_string(level));
        Transform* t = button ? button->transform().find(child) : nullptr;
        return t ? &t->object() : nullptr;
    };
    for (const char* menu : {"LevelSelection", "LevelSelection1"})
        for (int level = 1; level <= 15; ++level)
            for (const char* child : {"BestTime", "Cleared"}) ASSERT_TRUE(label(menu, level, child)) << menu << level << child;
    EXPECT_EQ(label("LevelSelection1", 1, "BestTime")->getComponent<Text>()->text, BestTimes::format(faster.seconds));
    EXPECT_TRUE(label("LevelSelection1", 1, "Cleared")->activeSelf());
    EXPECT_EQ(label("LevelSelection1", 2, "BestTime")->getComponent<Text>()->text, "");
    EXPECT_FALSE(label("LevelSelection1", 2, "Cleared")->activeSelf());
    EXPECT_EQ(label("LevelSelection", 1, "BestTime")->getComponent<Text>()->text, "");
    EXPECT_FALSE(label("LevelSelection", 1, "Cleared")->activeSelf());
}

// The saved settings: typed values, persistence, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "engine/platform/SettingsStore.h"

using engine::SettingsStore;
using testing_support::TempDir;
namespace fs = std::filesystem;

// A default-constructed store works without a folder. A missing key reads as zero instead of
// failing, so getInt or getFloat alone cannot tell an absent key from a stored 0.
TEST(SettingsStore, AbsentKeysReadZeroAndValuesKeepTheirType) {
    SettingsStore s;
    EXPECT_EQ(s.getInt("score"), 0);
    EXPECT_EQ(s.getFloat("speedbike0"), 0.0f);
    s.setInt("score", 900);
    s.setFloat("speedbike0", 0.3f);
    EXPECT_EQ(s.getInt("score"), 900);
    EXPECT_FLOAT_EQ(s.getFloat("speedbike0"), 0.3f);
    EXPECT_EQ(s.getFloat("score"), 0.0f); // an integer is not read as a float
}

TEST(SettingsStore, WritesSurviveAReopenAndOddKeysAreJustText) {
    TempDir dir;
    // The quote and bracket would end an SQL string literal early if the key were pasted into a
    // statement.
    const std::string odd = "x'); DROP TABLE settings; --";
    {
        // The inner scope destroys this store before the second open, so the values checked
        // afterwards come from the folder and not from a live object.
        auto s = SettingsStore::open(dir.path());
        ASSERT_TRUE(s->persistent());
        EXPECT_TRUE(s->notices().empty());
        s->setInt("score", 1200);
        s->setFloat("brakebike2", 0.7f);
        s->setInt(odd, 5);
        // Writing a key again replaces its value, so the count of 3 below is score, brakebike2 and
        // the odd key.
        s->setInt("score", 1500);
    }
    auto s = SettingsStore::open(dir.path());
    EXPECT_EQ(s->getInt("score"), 1500);
    EXPECT_FLOAT_EQ(s->getFloat("brakebike2"), 0.7f);
    EXPECT_EQ(s->getInt(odd), 5);
    EXPECT_EQ(s->all().size(), 3u);
}

TEST(SettingsStore, ADamagedFileIsKeptAsideAndReplaced) {
    TempDir dir;
    const std::string garbage = "this is not a database, it was cut off by a full disk";
    dir.write("settings.db", garbage);
    auto s = SettingsStore::open(dir.path());
    ASSERT_EQ(s->notices().size(), 1u);
    const std::string& n = s->notices().front();
    EXPECT_NE(n.find((dir.path() / "settings.db").string()), std::string::npos) << n;
    EXPECT_NE(n.find("kept it as"), std::string::npos) << n;
    // The old bytes are still there, beside the fresh store.
    int aside = 0;
    // rfind with position 0 can match only at the start of a name, which makes it a prefix test
    // that accepts any ending after the dash.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::string content((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(content, garbage);
        }
    EXPECT_EQ(aside, 1);
    s->setInt("score", 7);
    // The first store is still open here, so its write must already be visible to another store on
    // the same folder.
    EXPECT_EQ(SettingsStore::open(dir.path())->getInt("score"), 7);
}

TEST(SettingsStore, AFolderThatCannotHoldTheFileStillGivesAWorkingStore) {
    TempDir dir;
    dir.write("blocker", "a file where the folder should be");
    // A regular file sits where a parent folder is needed, so the path cannot be created.
    auto s = SettingsStore::open(dir.path() / "blocker" / "pedalrush");
    EXPECT_FALSE(s->persistent());
    EXPECT_FALSE(s->notices().empty());
    s->setInt("score", 3);
    EXPECT_EQ(s->getInt("score"), 3);
}

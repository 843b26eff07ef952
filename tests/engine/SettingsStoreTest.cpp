// The saved settings: typed values, persistence, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "SqliteFaults.h"
#include "EngineTestSupport.h"
#include "engine/platform/SettingsStore.h"

using engine::SettingsStore;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The store is built without a folder here, unlike the ones that come from open. A key that was
// never set reads as 0, the same as a stored 0, so a caller who must tell the two apart needs
// hasKey.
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

// The odd key holds a quote and a closing bracket: pasted into an SQL statement it would end the
// value and drop the table. That the score still reads 1500 afterwards shows the key was handled
// as plain text.
TEST(SettingsStore, WritesSurviveAReopenAndOddKeysAreJustText) {
    TempDir dir;
    const std::string odd = "x'); DROP TABLE settings; --";
    {
        // The inner scope destroys this store before the next open, so what is read below can only
        // have come from the file.
        auto s = SettingsStore::open(dir.path());
        ASSERT_TRUE(s->persistent());
        EXPECT_TRUE(s->notices().empty());
        s->setInt("score", 1200);
        s->setFloat("brakebike2", 0.7f);
        s->setInt(odd, 5);
        s->setInt("score", 1500);
    }
    auto s = SettingsStore::open(dir.path());
    EXPECT_EQ(s->getInt("score"), 1500);
    EXPECT_FLOAT_EQ(s->getFloat("brakebike2"), 0.7f);
    EXPECT_EQ(s->getInt(odd), 5);
    // Four writes but three keys: the second write to score replaced the 1200 and did not add a
    // row.
    EXPECT_EQ(s->all().size(), 3u);
}

TEST(SettingsStore, ADamagedFileIsKeptAsideAndReplaced) {
    TempDir dir;
    const std::string garbage = "this is not a database, it was cut off by a full disk";
    // A database file starts with a fixed 16-byte signature. This text lacks it, so the file is
    // rejected from its first bytes.
    dir.write("settings.db", garbage);
    auto s = SettingsStore::open(dir.path());
    ASSERT_EQ(s->notices().size(), 1u);
    const std::string& n = s->notices().front();
    // The notice has to name the original path as well as say that a copy was kept, so that a
    // player can find the files.
    EXPECT_NE(n.find((dir.path() / "settings.db").string()), std::string::npos) << n;
    EXPECT_NE(n.find("kept it as"), std::string::npos) << n;
    // The old bytes are still there, beside the fresh store.
    int aside = 0;
    // The loop walks the folder because the copy's name goes on after "damaged-" and the test does
    // not fix that ending. rfind with position 0 matches only at the start of the name.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::string content((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(content, garbage);
        }
    EXPECT_EQ(aside, 1);
    s->setInt("score", 7);
    // The first store is still open at this point, so the value must be in the file once setInt
    // returns, not only after the store is destroyed.
    EXPECT_EQ(SettingsStore::open(dir.path())->getInt("score"), 7);
}

TEST(SettingsStore, AFolderThatCannotHoldTheFileStillGivesAWorkingStore) {
    TempDir dir;
    dir.write("blocker", "a file where the folder should be");
    // A path that runs through a regular file cannot be created by any user. Taking away folder
    // permissions would not stop a test that runs as root.
    auto s = SettingsStore::open(dir.path() / "blocker" / "pedalrush");
    EXPECT_FALSE(s->persistent());
    EXPECT_FALSE(s->notices().empty());
    s->setInt("score", 3);
    EXPECT_EQ(s->getInt("score"), 3);
}

// ---- A save that is only out of reach is never thrown away ----

namespace {

using testing_support::SqliteFaults;

// A save a player really has: coins, a bought bike, the garage's seeded upgrades.
void writePlayersSave(const fs::path& dir) {
    // The store is closed when this helper returns, so a test can lock the file or switch on a
    // fault with no connection left over from here.
    auto s = SettingsStore::open(dir);
    ASSERT_TRUE(s->persistent());
    s->setInt("score", 1200);
    s->setInt("unlockcar1", 1);
    s->setFloat("brakebike0", 0.3f);
    s->setFloat("brakebike1", 0.4f);
    s->setFloat("brakebike2", 0.3f);
    s->setInt("unlocklevels1", 6);
}

// This looks only at the values a store hands out. Whether they can also be saved is a separate
// matter, which is why the callers check persistent() on their own.
void expectPlayersSave(const SettingsStore& s) {
    EXPECT_EQ(s.getInt("score"), 1200);
    EXPECT_EQ(s.getInt("unlockcar1"), 1);
    EXPECT_FLOAT_EQ(s.getFloat("brakebike1"), 0.4f);
    EXPECT_EQ(s.getInt("unlocklevels1"), 6);
}

// The marker is looked for anywhere in the name, so a result of 0 rules out a copy of any file in
// the folder, not just of settings.db.
int filesSetAside(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
    return n;
}

// Puts every notice into a failure message, and also lets a test search all of them at once when
// their order does not matter.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// Runs SQL on the file directly, as another program would.
void sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only, and the calling test carries on. It also
    // needs the helper to return void.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

} // namespace

TEST(SettingsStoreTrouble, AFullDiskAtLaunchKeepsTheSaveAndLoadsIt) {
    TempDir dir;
    writePlayersSave(dir.path());
    {
        // The faults must be in place before open, since a connection keeps the file layer it was
        // opened with. Being declared first, they also outlive the store, which closes while the
        // layer is still registered.
        SqliteFaults faults;
        faults.set(SqliteFaults::Fault::FullDisk);
        auto s = SettingsStore::open(dir.path());
        // Without this check the test could pass with no write ever having been refused.
        EXPECT_GT(faults.refused(), 0) << "the disk was never full";
        expectPlayersSave(*s);
        EXPECT_FALSE(s->persistent());
        ASSERT_EQ(s->notices().size(), 1u) << joined(s->notices());
        EXPECT_NE(s->notices()[0].find("left it as it is"), std::string::npos) << s->notices()[0];
        s->setInt("score", 5); // the game goes on in memory
        EXPECT_EQ(s->getInt("score"), 5);
    }
    EXPECT_EQ(filesSetAside(dir.path()), 0);
    // The real file layer is back by now. The score must read 1200, which also shows that the 5
    // set in memory never reached the file.
    expectPlayersSave(*SettingsStore::open(dir.path()));
}

TEST(SettingsStoreTrouble, ALockHeldByAnotherProgramKeepsTheSaveAndLoadsIt) {
    TempDir dir;
    writePlayersSave(dir.path());
    const fs::path file = dir.path() / "settings.db";
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // In SQLite's write-ahead mode BEGIN EXCLUSIVE alone still lets others read. The exclusive
    // locking mode keeps readers out too, so the store meets a lock whatever it tries first.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        auto s = SettingsStore::open(dir.path());
        expectPlayersSave(*s);
        EXPECT_FALSE(s->persistent());
        ASSERT_EQ(s->notices().size(), 1u) << joined(s->notices());
        EXPECT_NE(s->notices()[0].find("locked"), std::string::npos) << s->notices()[0];
    }
    // COMMIT ends the transaction, but in exclusive locking mode the file lock stays until the
    // connection closes. Both steps must come before the reopen below, which expects a persistent
    // store.
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(filesSetAside(dir.path()), 0);
    auto again = SettingsStore::open(dir.path());
    EXPECT_TRUE(again->persistent());
    EXPECT_TRUE(again->notices().empty()) << joined(again->notices());
    expectPlayersSave(*again);
}

TEST(SettingsStoreTrouble, AReadOnlyFolderKeepsTheSaveAndLoadsIt) {
    TempDir dir;
    writePlayersSave(dir.path());
    // The save was written before this line, through the ordinary file layer, so only the launch
    // meets the fault.
    SqliteFaults faults;
    faults.set(SqliteFaults::Fault::ReadOnlyFolder);
    auto s = SettingsStore::open(dir.path());
    EXPECT_GT(faults.refused(), 0) << "the folder was never read-only";
    expectPlayersSave(*s);
    EXPECT_FALSE(s->persistent());
    ASSERT_EQ(s->notices().size(), 1u) << joined(s->notices());
    EXPECT_EQ(s->notices()[0].find("kept it as"), std::string::npos) << "no copy was made: " << s->notices()[0];
    EXPECT_EQ(filesSetAside(dir.path()), 0);
    // The second store still goes through the fault layer, but with no fault set each of its calls
    // is passed on to the real file.
    faults.set(SqliteFaults::Fault::None);
    expectPlayersSave(*SettingsStore::open(dir.path()));
}

TEST(SettingsStoreTrouble, AnEmptyFileIsReportedAndReplaced) {
    TempDir dir;
    // SQLite takes a file of zero bytes for a valid new database and reports no error, so the
    // store has to notice the lost save by itself.
    dir.write("settings.db", "");
    auto s = SettingsStore::open(dir.path());
    ASSERT_EQ(s->notices().size(), 1u) << joined(s->notices());
    EXPECT_NE(s->notices()[0].find("empty"), std::string::npos) << s->notices()[0];
    EXPECT_TRUE(s->persistent());
    s->setInt("score", 300);
    EXPECT_EQ(SettingsStore::open(dir.path())->getInt("score"), 300);
}

TEST(SettingsStoreTrouble, AWholeNumberBeyond32BitsIsHeldAtTheLimitNotCutOff) {
    TempDir dir;
    writePlayersSave(dir.path());
    // The UPDATE relies on the score row written above; without it the statement would succeed and
    // change nothing. 4294967396 is 2^32 + 100, which cut to 32 bits would read as a believable
    // 100, and -4294967296 would read as 0, just like an absent key.
    sql(dir.path() / "settings.db",
        "UPDATE settings SET ival = 4294967396 WHERE key = 'score';"
        "INSERT INTO settings(key, ival) VALUES('unlocklevels', -4294967296);");
    auto s = SettingsStore::open(dir.path());
    EXPECT_EQ(s->getInt("score"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
    // a negated literal of that type.
    EXPECT_EQ(s->getInt("unlocklevels"), -2147483647 - 1);
    EXPECT_EQ(s->getInt("unlockcar1"), 1);
    // One notice for each value held at a limit; unlockcar1 is in range and adds none.
    ASSERT_EQ(s->notices().size(), 2u) << joined(s->notices());
    EXPECT_NE(joined(s->notices()).find("4294967396"), std::string::npos);
}

TEST(SettingsStoreTrouble, AfterAFailedSaveEveryFailureIsToldAndTheNextSaveCarriesItAll) {
    TempDir dir;
    SqliteFaults faults;
    // Opened after the faults object so that its writes pass through the fault layer, which lets
    // the first save through because no fault is set yet.
    auto s = SettingsStore::open(dir.path());
    s->setInt("score", 100);
    faults.set(SqliteFaults::Fault::FullDisk);
    s->setInt("score", 400);
    s->setInt("unlockcar2", 2);
    EXPECT_EQ(s->notices().size(), 2u) << "each failed save is told:\n" << joined(s->notices());
    EXPECT_FALSE(s->saved());
    {
        // While it fails, the file keeps its last whole save.
        faults.set(SqliteFaults::Fault::None);
        auto reader = SettingsStore::open(dir.path());
        EXPECT_EQ(reader->getInt("score"), 100);
        EXPECT_FALSE(reader->hasKey("unlockcar2"));
    }
    // Only unlocklevels1 is set here, yet the score of 400 and unlockcar2 must reach the file with
    // it. The store has to remember what failed to save, not just the latest change.
    s->setInt("unlocklevels1", 3);
    EXPECT_TRUE(s->saved());
    auto reopened = SettingsStore::open(dir.path());
    EXPECT_EQ(reopened->getInt("score"), 400);
    EXPECT_EQ(reopened->getInt("unlockcar2"), 2);
    EXPECT_EQ(reopened->getInt("unlocklevels1"), 3);
}

TEST(SettingsStoreTrouble, ABatchLandsWholeWhenItEnds) {
    TempDir dir;
    auto s = SettingsStore::open(dir.path());
    s->setInt("score", 900);
    {
        // A batch ends when its object is destroyed, so the braces decide when the file changes.
        // The inner batch ends first and must not save: the reader opened after it still finds
        // 900, and 400 appears only once the outer one has ended.
        SettingsStore::Batch purchase(*s);
        s->setInt("unlockcar1", 1);
        {
            SettingsStore::Batch inner(*s);
            s->setInt("score", 400);
        }
        EXPECT_EQ(s->getInt("score"), 400) << "the game sees its own change at once";
        // A store of its own reads the file, so it cannot see what s holds in memory.
        auto reader = SettingsStore::open(dir.path());
        EXPECT_EQ(reader->getInt("score"), 900) << "nothing of the batch is in the file before it ends";
        EXPECT_FALSE(reader->hasKey("unlockcar1"));
    }
    auto reader = SettingsStore::open(dir.path());
    EXPECT_EQ(reader->getInt("score"), 400);
    EXPECT_EQ(reader->getInt("unlockcar1"), 1);
}

// Damage that SQLite itself finds, in a real file the game wrote.
struct Damage {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // A plain function pointer: the lambdas below convert to it only as long as they capture
    // nothing.
    void (*apply)(const fs::path& file);
};

class SettingsStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(SettingsStoreDamage, IsFoundKeptAsideAndReplaced) {
    TempDir dir;
    {
        auto s = SettingsStore::open(dir.path());
        // Declared after s, so it is destroyed first and can still save through it. It also turns
        // 400 writes into one save.
        SettingsStore::Batch many(*s);
        // Enough keys for several pages of the table.
        for (int i = 0; i < 400; ++i) s->setInt("a-long-key-to-fill-pages-" + std::to_string(i), i);
    }
    const fs::path file = dir.path() / "settings.db";
    // The damages below reach into the fourth page, bytes 12288 to 16383, so the file must be
    // larger than 16384 bytes for them to hit existing data.
    ASSERT_GT(fs::file_size(file), 4u * 4096u);
    GetParam().apply(file);
    auto s = SettingsStore::open(dir.path());
    ASSERT_EQ(s->notices().size(), 1u) << joined(s->notices());
    EXPECT_NE(s->notices()[0].find("damaged"), std::string::npos) << s->notices()[0];
    EXPECT_NE(s->notices()[0].find("kept it as"), std::string::npos) << s->notices()[0];
    EXPECT_EQ(filesSetAside(dir.path()), 1);
    EXPECT_TRUE(s->persistent());
    // Nothing is carried over from the damaged file, not even keys on pages that were left intact.
    EXPECT_TRUE(s->all().empty());
}

namespace {
void overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
    // Opening for both input and output keeps the existing content; output alone would empty the
    // file first.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

// The offsets count pages of 4096 bytes. The first case wipes the 100-byte database header. The
// second starts 8 bytes into page 4, so the page type and cell count survive while the pointers
// after them become 0xff. The third leaves a page type of 0, which no table page has. The last
// keeps 8292 bytes: two whole pages and 100 bytes of the third.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreDamage,
    testing::Values(
        Damage{"HeaderOverwritten", [](const fs::path& f) { overwrite(f, 0, std::string(100, 'x')); }},
        // The table's interior page: its cell pointers point nowhere.
        Damage{"TablePageScrambled", [](const fs::path& f) { overwrite(f, 3 * 4096 + 8, std::string(600, '\xff')); }},
        Damage{"LeafPageZeroed", [](const fs::path& f) { overwrite(f, 2 * 4096, std::string(4096, '\0')); }},
        Damage{"CutShort", [](const fs::path& f) { fs::resize_file(f, 2 * 4096 + 100); }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

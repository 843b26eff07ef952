/*
 * Mirrors a SQLite table of integers and floats in values_, which answers the reads without
 * touching the file. open() loads the table once and picks one of three outcomes: a writable
 * store, a read-only load, or a fresh file after setting a damaged one aside. An open db_ means
 * that changes can be saved; when it is null, write() changes memory alone. Otherwise write()
 * marks keys in dirty_, and flush() saves them together, at once or when the outermost Batch ends.
 * Problems become notices and the store stays usable.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/platform/BrowserSaves.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Notice.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// SQLite's verdict that the bytes themselves are bad, as opposed to a file it could not get at.
bool isDamage(int rc) {
    // Extended result codes keep the primary code in their low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The connection may have recorded no error of its own, as when rc was chosen by this code;
    // the text for rc then says more.
    if (text == "not an error") text = sqlite3_errstr(rc);
    return text;
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { closeDb(); }

void SettingsStore::closeDb() {
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one. Nulling both pointers lets this run again without harm, as it does between attempts and
    // in the destructor.
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SettingsStore::notice(std::string message) { notices_.push_back(std::move(message)); }

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& dir) {
    auto store = std::make_unique<SettingsStore>();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = dir / "settings.db";
    store->file_ = file;
    const std::string shown = file.string();

    // SQLite takes a 0-byte file for a new, empty database and reports no error, so this has to be
    // noticed before openFile() fills it.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec)
        store->notice("the settings store " + shown + " was empty (0 bytes): no settings were saved in it; starting afresh");

    std::string error;
    int rc = store->openFile(file, error);
    if (rc == SQLITE_OK) rc = store->loadAll(error);
    if (rc == SQLITE_OK) return store;
    // A load that failed midway may have left rows in values_, and the file must be closed before
    // it is renamed or reopened.
    store->closeDb();
    store->values_.clear();

    if (!isDamage(rc)) {
        // A full disk, a lock, a read-only folder: the file is fine, only out of reach for
        // writing. It stays as it is, and what can be read of it is this run's settings.
        std::string readError;
        const int readRc = fs::exists(file, ec) ? store->openReadOnly(file, (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED, readError) : SQLITE_CANTOPEN;
        // Closed even after a good read: values_ keeps what was loaded, and the null db_ stops
        // write() from queuing changes that could not be saved.
        store->closeDb();
        if (readRc == SQLITE_OK) {
            store->notice("the settings store " + shown + " cannot be written (" + error +
                          "); loaded it read-only and left it as it is; changes in this run will not be saved");
        } else {
            store->values_.clear();
            store->notice("the settings store " + shown + " cannot be opened (" + error +
                          "); left it as it is; settings start from nothing in this run and will not be saved");
        }
        return store;
    }

    // Damaged: keep the old bytes aside and start afresh.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code moveError;
    fs::rename(file, aside, moveError);
    if (moveError) {
        store->notice("the settings store " + shown + " is damaged (" + error + ") and could not be kept aside as " +
                      aside.string() + " (" + moveError.message() +
                      "); left it as it is; settings start from nothing in this run and will not be saved");
        return store;
    }
    // SQLite finds these companions by the database's name plus the suffix. They move under the
    // matching new name so that the old log stays with the old bytes and is not taken for the
    // fresh file's.
    for (const char* side : {"-wal", "-shm"}) {
        fs::path extra = file;
        extra += side;
        fs::path extraAside = aside;
        extraAside += side;
        if (fs::exists(extra, ec)) fs::rename(extra, extraAside, ec);
    }
    std::string error2;
    int rc2 = store->openFile(file, error2);
    if (rc2 == SQLITE_OK) rc2 = store->loadAll(error2);
    if (rc2 == SQLITE_OK) {
        store->notice("the settings store " + shown + " is damaged (" + error + "); kept it as " + aside.string() +
                      " and started a fresh one");
        return store;
    }
    store->closeDb();
    store->values_.clear();
    store->notice("the settings store " + shown + " is damaged (" + error + "); kept it as " + aside.string() +
                  ", but a fresh one cannot be made (" + error2 + "); settings will not be saved in this run");
    return store;
}

// Leaves db_ set on most failures; the caller must call closeDb() before trying again. On success
// the connection is in write-ahead mode, the table exists and upsert_ is ready.
int SettingsStore::openFile(const fs::path& file, std::string& error) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(db_, rc);
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // SQLite may quietly open a write-protected file read-only despite the read-write flag.
    // Catching it here gives a code that isDamage() rejects, so open() goes on to the read-only
    // way.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return SQLITE_READONLY;
    }
    // A row fills either ival or fval and leaves the other NULL, which is how loadAll() tells an
    // integer from a float.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, fval REAL);";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(db_, rc);
        return rc;
    }
    // The journal must really be the write-ahead log: a folder where it cannot be made leaves
    // the old mode in place, and every later write would fail.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode;", -1, &mode, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
        const auto* m = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        if (!m || std::string(m) != "wal") {
            error = "its journal cannot be written beside it";
            rc = SQLITE_CANTOPEN;
        }
    }
    sqlite3_finalize(mode);
    if (rc != SQLITE_OK) {
        // Keeps the journal message set above, which the connection's own error text would not
        // explain.
        if (error.empty()) error = describe(db_, rc);
        return rc;
    }
    rc = sqlite3_prepare_v2(db_, "INSERT INTO settings(key, ival, fval) VALUES(?1, ?2, ?3) "
                                 "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, fval = excluded.fval;",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) error = describe(db_, rc);
    return rc;
}

int SettingsStore::openReadOnly(const fs::path& file, bool locked, std::string& error) {
    // First as a reader among others; then, when even the reader's files cannot be made (a
    // read-only folder), as a file that nothing changes while we read it.
    std::string uri = "file:";
    for (const char c : file.string()) {
        // These three characters have a meaning of their own in a URI, so they are escaped: "a?b"
        // becomes "a%3Fb", where a plain ? would start the parameters.
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    const std::string ways[] = {file.string(), uri + "?immutable=1"};
    const int flags[] = {SQLITE_OPEN_READONLY, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
    int rc = SQLITE_CANTOPEN;
    // Behind another program's lock a reader waits in vain: straight to the second way.
    for (int w = locked ? 1 : 0; w < 2; ++w) {
        // Each way starts clean, without the handle or the partial rows of the one before.
        closeDb();
        values_.clear();
        rc = sqlite3_open_v2(ways[w].c_str(), &db_, flags[w], nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, 2000);
            rc = loadAll(error);
        } else {
            error = describe(db_, rc);
        }
        // Damage ends the search, since opening the same bytes differently would not mend them;
        // other failures go on to the next way.
        if (rc == SQLITE_OK || isDamage(rc)) return rc;
    }
    return rc;
}

// Fills values_ from the table after an integrity check, so damage is found before a row is used.
// Rows read before a later error stay in values_; the callers clear them.
int SettingsStore::loadAll(std::string& error) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (verdict && std::string(verdict) == "ok") {
                rc = SQLITE_OK;
            } else {
                error = std::string("the file is damaged: ") + (verdict ? verdict : "no verdict");
                // The check reports damage as text in an ordinary row, so it is turned into the
                // code that isDamage() recognises.
                rc = SQLITE_CORRUPT;
            }
        } else {
            error = describe(db_, rc);
        }
    } else {
        error = describe(db_, rc);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) return rc;

    sqlite3_stmt* q = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, ival, fval FROM settings;", -1, &q, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(db_, rc);
        return rc;
    }
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        if (!k) continue;
        if (sqlite3_column_type(q, 1) != SQLITE_NULL) {
            const std::int64_t wide = sqlite3_column_int64(q, 1);
            constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
            // For example, 3000000000 is held as 2147483647, where a plain cast would give a
            // negative number.
            if (wide < lo || wide > hi) {
                // Not written by the game: its integers are 32 bits. The nearest one it can hold,
                // never a cut-off remainder.
                const int held = wide < lo ? static_cast<int>(lo) : static_cast<int>(hi);
                notice("the settings store " + file_.string() + " holds " + std::to_string(wide) + " under \"" + k +
                       "\", beyond a 32-bit whole number; read as " + std::to_string(held));
                values_[k] = held;
            } else {
                values_[k] = static_cast<int>(wide);
            }
        } else {
            // A row with both columns NULL also lands here and reads as 0.0.
            values_[k] = static_cast<float>(sqlite3_column_double(q, 2));
        }
    }
    // SQLITE_DONE is the normal end of the rows. The error text is taken before the statement is
    // finalized.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    else error = describe(db_, rc);
    sqlite3_finalize(q);
    return rc;
}

int SettingsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    // Types are not converted: a key set with setFloat(3.0) reads as 0 here, the same as an absent
    // one. hasKey() tells a stored 0 from no entry.
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return 0; // a float under this key is not an integer
}

float SettingsStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return 0.0f;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::setInt(std::string_view key, int value) { write(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { write(key, value); }

// Batches may nest: with two open the depth goes 1, 2, 1, 0, and only the last step to 0 saves.
// The batch holds a reference, so the store must outlive it.
SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }

SettingsStore::Batch::~Batch() {
    if (--store_.batchDepth_ == 0) store_.flush();
}

void SettingsStore::write(std::string_view key, const Value& v) {
    // Memory changes first, so reads see the new value even if the save fails, and flush() finds
    // each dirty key in values_.
    values_[std::string(key)] = v;
    if (!db_) return;
    dirty_.insert(std::string(key));
    if (batchDepth_ == 0) flush();
}

void SettingsStore::flush() {
    if (!db_ || dirty_.empty()) return;
    // Everything not yet in the file goes in one transaction: after a failed save the next one
    // carries the earlier changes too, so the file always holds one moment of the game, whole.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    std::string failedKey;
    if (rc == SQLITE_OK) {
        for (const std::string& key : dirty_) {
            const Value& v = values_.at(key);
            sqlite3_reset(upsert_);
            // The key is bound by its length, and SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // Both value columns are bound for each key because a reset keeps old bindings;
            // without the explicit null, a float saved just before would stay in fval beside this
            // integer.
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int64(upsert_, 2, *i);
                sqlite3_bind_null(upsert_, 3);
            } else {
                sqlite3_bind_null(upsert_, 2);
                sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(v)));
            }
            rc = sqlite3_step(upsert_);
            // Ends the statement at once, so that it is not still in progress at COMMIT or
            // ROLLBACK.
            sqlite3_reset(upsert_);
            if (rc != SQLITE_DONE) {
                failedKey = key;
                break;
            }
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        ++commits_;
        keepSaves();
        if (failing_) {
            failing_ = false;
            notice("saved the settings to " + file_.string() + " again, with every change since the failure");
        }
        // Cleared only after the commit has succeeded; on failure the keys stay for the next
        // flush().
        dirty_.clear();
        return;
    }
    // Read before the rollback, which would replace the connection's error text.
    const std::string why = describe(db_, rc);
    // Autocommit is off only while a transaction is open. It is already on if BEGIN failed or
    // SQLite rolled back by itself; a transaction left open would make the next BEGIN fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    // The game goes on with the values in memory; the file keeps its last whole save, and the
    // next save tries again with everything still pending.
    std::string keys;
    for (const std::string& k : dirty_) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
    const std::string msg = "could not save " + keys + " to " + file_.string() + ": " + why +
                            (failing_ ? " (still failing)" : "") + "; will try again at the next change";
    // Set after the message is built, so the first failure lacks "(still failing)"; the next
    // successful save uses it to announce the recovery once.
    failing_ = true;
    notice(msg);
    printNotice(msg);
}

} // namespace engine

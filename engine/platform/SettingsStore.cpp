#include "engine/platform/SettingsStore.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace engine {

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { closeDb(); }

void SettingsStore::closeDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& dir) {
    auto store = std::make_unique<SettingsStore>();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = dir / "settings.db";
    store->file_ = file;
    std::string error;
    if (store->openFile(file, error) && store->loadAll(error)) return store;

    // Damaged or unreadable: keep the old file aside and start afresh.
    store->closeDb();
    store->values_.clear();
    if (fs::exists(file, ec)) {
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(stamp);
        fs::rename(file, aside, ec);
        if (ec) {
            fs::copy_file(file, aside, fs::copy_options::overwrite_existing, ec);
            fs::remove(file, ec);
        }
        for (const char* side : {"-wal", "-shm"}) {
            fs::path extra = file;
            extra += side;
            fs::remove(extra, ec);
        }
        store->notices_.push_back("the settings store " + file.string() + " could not be read (" + error +
                                  "); kept it as " + aside.string() + " and started a fresh one");
    }
    std::string error2;
    if (store->openFile(file, error2) && store->loadAll(error2)) return store;
    store->closeDb();
    store->notices_.push_back("the settings store " + file.string() + " cannot be opened (" + error2 +
                              "); settings will not be saved in this run");
    return store;
}

bool SettingsStore::openFile(const fs::path& file, std::string& error) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, fval REAL);";
    char* msg = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "cannot set up the table";
        sqlite3_free(msg);
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT INTO settings(key, ival, fval) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, fval = excluded.fval;",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SettingsStore::loadAll(std::string& error) {
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (!ok) error = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (!ok) {
        if (error == "not an error") error = "the file is damaged";
        return false;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, ival, fval FROM settings;", -1, &q, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        if (!k) continue;
        if (sqlite3_column_type(q, 1) != SQLITE_NULL)
            values_[k] = static_cast<int>(sqlite3_column_int64(q, 1));
        else
            values_[k] = static_cast<float>(sqlite3_column_double(q, 2));
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(q);
    return rc == SQLITE_DONE;
}

int SettingsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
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

void SettingsStore::write(std::string_view key, const Value& v) {
    values_[std::string(key)] = v;
    if (!db_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int64(upsert_, 2, *i);
        sqlite3_bind_null(upsert_, 3);
    } else {
        sqlite3_bind_null(upsert_, 2);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(v)));
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE && !writeFailureReported_) {
        // A full disk or a vanished file: the game goes on with the value in memory; what
        // was saved before stays as it was.
        writeFailureReported_ = true;
        const std::string msg = "could not save \"" + std::string(key) + "\" to " + file_.string() + ": " + sqlite3_errmsg(db_);
        notices_.push_back(msg);
        std::fprintf(stderr, "pedalrush: %s\n", msg.c_str());
    }
}

} // namespace engine

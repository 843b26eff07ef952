/*
 * Keeps the best rides in memory and mirrors them to an SQLite table. The constructor reads the
 * table once into rows_, and lookups search only that vector. Recording a ride changes memory
 * first and then writes that one row, so the new time counts for the run even if the write fails.
 * With no database, loading and saving are skipped.
 */
#include "game/state/BestTimes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

#include "engine/platform/SettingsStore.h"

namespace game {

namespace {

const char* const kCreate =
    "CREATE TABLE IF NOT EXISTS best_times (mode INTEGER NOT NULL, level INTEGER NOT NULL, seconds REAL NOT NULL, "
    "splits TEXT NOT NULL DEFAULT '', PRIMARY KEY (mode, level));";

// Splits as text: the seconds of each checkpoint, space-separated, with round-trip precision.
std::string splitsText(const std::vector<float>& splits) {
    std::string out;
    char buf[32];
    for (float s : splits) {
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(s));
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

std::vector<float> parseSplits(const char* text) {
    std::vector<float> out;
    if (!text) return out;
    char* end = nullptr;
    // strtof skips leading spaces, so the separators need no handling. "12.5 30 x" yields 12.5 and
    // 30, then stops at the x, where no progress is made and the loop would otherwise never end.
    for (const char* p = text; *p;) {
        const float v = std::strtof(p, &end);
        if (end == p) break; // the rest is not a number: keep what was read
        out.push_back(v);
        p = end;
    }
    return out;
}

} // namespace

BestTimes& BestTimes::of(engine::SettingsStore& store) { return store.attached<BestTimes>(); }

BestTimes::BestTimes(engine::SettingsStore& store) : store_(store) { load(); }

void BestTimes::load() {
    sqlite3* db = store_.database();
    // Creating the table first lets the SELECT below prepare on a file that has never held one.
    if (!db || sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) return;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT mode, level, seconds, splits FROM best_times;", -1, &q, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(q) == SQLITE_ROW) {
        Row row{sqlite3_column_int(q, 0), sqlite3_column_int(q, 1), {}};
        row.ride.seconds = static_cast<float>(sqlite3_column_double(q, 2));
        row.ride.splits = parseSplits(reinterpret_cast<const char*>(sqlite3_column_text(q, 3)));
        // A time that is not a time (edited by hand, or damaged) is no best to beat.
        if (std::isfinite(row.ride.seconds) && row.ride.seconds > 0.0f) rows_.push_back(std::move(row));
    }
    sqlite3_finalize(q);
}

// The pointer leads into rows_, so use it before the next record(): that call may overwrite the
// ride or, by adding a row, move the whole vector.
const BestRide* BestTimes::best(int mode, int level) const {
    for (const Row& r : rows_)
        if (r.mode == mode && r.level == level) return &r.ride;
    return nullptr;
}

bool BestTimes::record(int mode, int level, float seconds, const std::vector<float>& splits) {
    // Applies the same test as load(), so a time that is accepted here is not dropped when the
    // table is next read.
    if (!std::isfinite(seconds) || seconds <= 0.0f) return false;
    Row* row = nullptr;
    for (Row& r : rows_)
        if (r.mode == mode && r.level == level) row = &r;
    // An equal time does not replace the best, so the earlier ride keeps its splits.
    if (row && seconds >= row->ride.seconds) return false;
    if (!row) row = &rows_.emplace_back(Row{mode, level, {}});
    row->ride = {seconds, splits};
    save(*row);
    return true;
}

void BestTimes::save(const Row& row) {
    sqlite3* db = store_.database();
    if (!db) return;
    sqlite3_stmt* upsert = nullptr;
    const std::string splits = splitsText(row.ride.splits);
    // One statement: the time and its splits are saved together or not at all.
    int rc = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "INSERT INTO best_times(mode, level, seconds, splits) VALUES(?1, ?2, ?3, ?4) "
                                    "ON CONFLICT(mode, level) DO UPDATE SET seconds = excluded.seconds, splits = excluded.splits;",
                                -1, &upsert, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(upsert, 1, row.mode);
        sqlite3_bind_int(upsert, 2, row.level);
        sqlite3_bind_double(upsert, 3, static_cast<double>(row.ride.seconds));
        sqlite3_bind_text(upsert, 4, splits.c_str(), static_cast<int>(splits.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(upsert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    // Finalizing a null statement does nothing, so this also serves the paths where creating or
    // preparing failed.
    sqlite3_finalize(upsert);
    if (rc != SQLITE_OK && !failureReported_) {
        // As with the settings: the time stays for this run, what was saved before is kept.
        failureReported_ = true;
        std::fprintf(stderr, "pedalrush: could not save the best time of level %d to %s: %s\n", row.level,
                     store_.file().string().c_str(), sqlite3_errmsg(db));
    }
}

std::string BestTimes::format(float seconds) {
    // Rounding to whole hundredths before splitting carries into the minutes: 59.999 becomes 6000
    // and prints as "1:00.00", not "0:60.00".
    const long hundredths = std::lround(std::max(0.0f, seconds) * 100.0f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return buf;
}

std::string BestTimes::formatDifference(float seconds) {
    const long hundredths = std::lround(std::fabs(seconds) * 100.0f);
    char buf[32];
    // The minus needs at least one hundredth after rounding, so -0.004 prints as "+0.00" while
    // -1.24 gives 124 and "-1.24".
    std::snprintf(buf, sizeof buf, "%c%ld.%02ld", seconds < 0.0f && hundredths > 0 ? '-' : '+', hundredths / 100, hundredths % 100);
    return buf;
}

} // namespace game

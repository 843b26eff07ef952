/*
 * Keeps recorded rides and the ghost switch as files beside the settings file. keepRide writes a
 * ride as the last one, then loads the level's kept best to decide whether a new clear replaces it
 * and its ghost track. Writes go through writeFileAtomically, which reports a failure through a
 * string. An engine without a settings file gives an empty folder path, which ghostEnabled and
 * setGhostEnabled check before they touch the disk.
 */
#include "game/replay/ReplayFolder.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "game/replay/ReplayRecorder.h"
#include "game/state/GameVersion.h"

namespace game {

namespace fs = std::filesystem;

namespace {
std::string twoDigits(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", level);
    return buf;
}
} // namespace

fs::path replayFolder(engine::Engine& engine) {
    const engine::SettingsStore& store = engine.settings();
    if (!store.persistent() || store.file().empty()) return {};
    return store.file().parent_path() / "replays";
}

fs::path lastReplayFile(const fs::path& folder) { return folder / "last.replay"; }
fs::path bestReplayFile(const fs::path& folder, int level) { return folder / ("best-level" + twoDigits(level) + ".replay"); }
fs::path bestGhostFile(const fs::path& folder, int level) { return folder / ("best-level" + twoDigits(level) + ".ghost"); }

bool ghostEnabled(engine::Engine& engine) {
    const fs::path folder = replayFolder(engine);
    if (folder.empty()) return true;
    std::ifstream in(folder / "ghost.json");
    if (!in) return true;
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below instead of throwing.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // A file that cannot be read as the switch leaves it at its default.
    if (!j.is_object() || !j.contains("ghost") || !j["ghost"].is_boolean()) return true;
    return j["ghost"].get<bool>();
}

void setGhostEnabled(engine::Engine& engine, bool on) {
    const fs::path folder = replayFolder(engine);
    if (folder.empty()) return;
    std::string error;
    if (!writeFileAtomically(folder / "ghost.json", nlohmann::json{{"ghost", on}}.dump() + "\n", error))
        std::fprintf(stderr, "pedalrush: %s\n", error.c_str());
}

bool keepRide(const fs::path& folder, const RecordedRide& ride, std::string& error) {
    // A ride without a completed frame counts as success but writes nothing, so the last replay on
    // disk stays.
    if (ride.replay.frames == 0) return true;
    if (!writeFileAtomically(lastReplayFile(folder), ride.text, error)) return false;
    if (!ride.replay.finish) return true;
    const fs::path best = bestReplayFile(folder, ride.replay.level);
    std::error_code ec;
    if (fs::exists(best, ec)) {
        try {
            // A ReplayError, its version kind included, ends in the empty catch and goes on to the
            // write.
            const Replay old = loadReplay(best.string());
            if (old.finish && old.finish->seconds <= ride.replay.finish->seconds) return true;
        } catch (const ReplayError&) {
        }
    }
    return writeFileAtomically(best, ride.text, error) &&
           writeFileAtomically(bestGhostFile(folder, ride.replay.level), ride.track.write(gameVersion), error);
}

bool writeFileAtomically(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Beside the target, so the rename stays within one directory.
    const fs::path temp = file.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings buffered write errors into the state tested next; the inner block then
        // closes the stream before the rename.
        out.flush();
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace game

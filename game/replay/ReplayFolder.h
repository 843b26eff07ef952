#pragma once
// Where replays live: "replays/" in the data folder, beside settings.db.
//   replays/last.replay           the last ride, whatever became of it
//   replays/best-levelNN.replay   the fastest clear of level NN
//   replays/best-levelNN.ghost    where that ride's bike was (its ghost's track)
//   replays/ghost.json            {"ghost": true}: whether rides show the ghost
// A game without a data folder (a settings store in memory) keeps none of them.
#include <filesystem>
#include <string>

namespace engine { class Engine; }

namespace game {

// Empty when the settings live in memory only.
std::filesystem::path replayFolder(engine::Engine& engine);
std::filesystem::path lastReplayFile(const std::filesystem::path& folder);
std::filesystem::path bestReplayFile(const std::filesystem::path& folder, int level);
std::filesystem::path bestGhostFile(const std::filesystem::path& folder, int level);

// The ghost is shown unless the player switched it off.
bool ghostEnabled(engine::Engine& engine);
void setGhostEnabled(engine::Engine& engine, bool on);

// Keeps a ride that has ended: always as the last ride; a clear also as the level's best when
// it is faster than the best kept (a tie keeps the old one; a best that is damaged or of
// another version gives way), with its ghost track. False, with the reason, when a file
// cannot be written.
struct RecordedRide;
bool keepRide(const std::filesystem::path& folder, const RecordedRide& ride, std::string& error);

// Writes through a temporary file, so a crash never leaves half a replay.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error);

} // namespace game

#pragma once
// The keys of the settings store. Switches use 0 for on and 1 for off.
#include <string>

namespace game::keys {

inline constexpr const char* score = "score";
inline constexpr const char* unlocklevels = "unlocklevels";
inline constexpr const char* unlocklevels1 = "unlocklevels1";
inline constexpr const char* music = "music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* checkvolume = "checkvolume";
inline constexpr const char* privacy = "privacy";
inline constexpr const char* privacypolicy = "privacypolicy";
inline constexpr const char* Mode = "Mode";

// Per bike, the index written in decimal right after the word: "unlockcar2".
inline std::string unlockcar(int bike) { return "unlockcar" + std::to_string(bike); }
inline std::string speedbike(int bike) { return "speedbike" + std::to_string(bike); }
inline std::string brakebike(int bike) { return "brakebike" + std::to_string(bike); }

// Keys of our own, beside the ones above: the paint chosen for each bike (the skin number,
// from 1) and the rider's jersey (the outfit index + 1), so the garage's choices outlast a
// launch; 0 (never written) is the bike's own paint and the first jersey.
inline std::string paint(int bike) { return "paint" + std::to_string(bike); }
inline constexpr const char* jersey = "jersey";

} // namespace game::keys

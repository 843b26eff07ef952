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

} // namespace game::keys

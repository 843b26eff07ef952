#pragma once
// The desktop preferences the game keeps (engine/platform/Preferences.h), apart from the
// saved game's keys: the two volumes, the graphics level, whether the ride's touch buttons
// show, and (game/input/ControlBindings.h) the key and pad bindings. The window's own are
// in engine/platform/Window.h.
namespace engine { class Engine; }

namespace game::prefs {

inline constexpr const char* musicVolume = "musicVolume";     // 0..100 %, scales the music switch
inline constexpr const char* effectsVolume = "effectsVolume"; // 0..100 %, scales every other sound
inline constexpr const char* qualityLevel = "qualityLevel";   // 0, 2 or 5, as the main menu's buttons set it
inline constexpr const char* touchButtons = "touchButtons";   // false hides the ride's touch buttons
inline constexpr const char* language = "language";           // "en", "de", ...; absent or "" follows the system

// At launch: the language, the volumes, the bindings and (when one was chosen) the graphics level.
void applyAtLaunch(engine::Engine& e);
// The player's language, else the system's (engine/core/Translation.h); the log says which
// ("languagede").
void applyLanguage(engine::Engine& e);
// The two volumes onto the sound's groups.
void applyVolumes(engine::Engine& e);
int volumePercent(engine::Engine& e, const char* key);

} // namespace game::prefs

/*
 * Copies stored preferences into the running engine: language, group volumes, bindings and
 * graphics level. Launch goes through the two smaller appliers, and each of them rereads the
 * preferences when called alone.
 */
#include "game/state/DesktopPrefs.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Translation.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/Preferences.h"
#include "game/input/ControlBindings.h"

namespace game::prefs {

// A key never written counts as 100, and stored values are clamped: 130 gives 100.
int volumePercent(engine::Engine& e, const char* key) { return std::clamp(e.preferences().getInt(key, 100), 0, 100); }

void applyVolumes(engine::Engine& e) {
    e.audio().setGroupVolume(engine::SoundGroup::Music, float(volumePercent(e, musicVolume)) / 100.0f);
    e.audio().setGroupVolume(engine::SoundGroup::Effects, float(volumePercent(e, effectsVolume)) / 100.0f);
}

void applyLanguage(engine::Engine& e) {
    namespace l = engine::language;
    l::set(l::choose(e.preferences().getString(language, ""), l::Environment::current(), l::available()));
    e.log().write("language" + l::current());
}

void applyAtLaunch(engine::Engine& e) {
    applyLanguage(e);
    applyVolumes(e);
    ControlBindings::active().load(e.preferences());
    const int level = e.preferences().getInt(qualityLevel, -1);
    // The -1 default, like any other unlisted level, leaves the engine's quality untouched.
    if (level == 0 || level == 2 || level == 5) e.setQualityLevel(level);
}

} // namespace game::prefs

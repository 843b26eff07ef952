/*
 * Turns two stored integer switches into volumes, one for a source the caller passes in and one
 * for the listener, and registers a readout of the music's volume while statics are initialised.
 * The switches are read from the store on each call, so a changed setting is heard only after the
 * matching function runs again.
 */
#include "game/menus/StoredVolumes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

// The ride music's volume, for the runner's state dump.
[[maybe_unused]] static const bool musicReadout = addReadout("musicVolume", [](engine::Engine& e) -> nlohmann::json {
    // Null stands for no scene, no tagged object or no source on it, which keeps absence apart
    // from a volume of 0.
    engine::Object* music = e.hasScene() ? e.scene().findWithTag("menumusic") : nullptr;
    engine::AudioSource* src = music ? music->getComponent<engine::AudioSource>() : nullptr;
    return src ? nlohmann::json(src->volume()) : nlohmann::json(nullptr);
});

void StoredVolumes::applyMusic(engine::Engine& e, engine::AudioSource* music) {
    const int stored = e.settings().getInt(keys::music);
    if (stored == 0) {
        // Logged even when there is no source to change.
        e.log().write("volume1");
        if (music) music->setVolume(1.0f);
    } else if (stored == 1) {
        e.log().write("volume0");
        if (music) music->setVolume(0.0f);
    }
}

void StoredVolumes::applySound(engine::Engine& e) {
    const int stored = e.settings().getInt(keys::Sound);
    if (stored == 0) {
        e.log().write("audio0");
        e.audio().setListenerVolume(1.0f);
    } else if (stored == 1) {
        e.log().write("audio1");
        e.audio().setListenerVolume(0.0f);
    }
}

} // namespace game

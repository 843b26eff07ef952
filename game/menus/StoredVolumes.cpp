#include "game/menus/StoredVolumes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "game/state/SettingsKeys.h"

namespace game {

void StoredVolumes::applyMusic(engine::Engine& e, engine::AudioSource* music) {
    const int stored = e.settings().getInt(keys::music);
    if (stored == 0) {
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

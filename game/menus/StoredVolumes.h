#pragma once
// The music and sound switches of the settings store (0 on, 1 off) put back into effect,
// with their log lines; any other stored value leaves the volume as it is.
namespace engine {
class Engine;
class AudioSource;
} // namespace engine

namespace game {

struct StoredVolumes {
    // "music" onto the ride music's volume ("volume1" / "volume0"); no source, no change.
    static void applyMusic(engine::Engine& e, engine::AudioSource* music);
    // "Sound" onto the listener volume ("audio0" / "audio1").
    static void applySound(engine::Engine& e);
};

} // namespace game

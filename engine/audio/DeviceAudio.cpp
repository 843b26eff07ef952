/*
 * Never returns null: when OpenAL does not open, its error goes into the note and the plain
 * AudioSystem takes its place.
 */
#include "engine/audio/DeviceAudio.h"

#include "engine/audio/OpenAlAudioSystem.h"

namespace engine {

std::unique_ptr<AudioSystem> createDeviceAudio(std::string* note) {
    std::string error;
    if (auto al = OpenAlAudioSystem::openDefault(error)) {
        if (note) note->clear();
        al->setReleaseDecoded(true);
        return al;
    }
    if (note) *note = "no sound device (" + error + "); playing silently";
    return std::make_unique<AudioSystem>();
}

} // namespace engine

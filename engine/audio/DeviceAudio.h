#pragma once
// The sound of a window: OpenAL on the default device, or the silent null back end when
// the machine has no device at all (the game goes on without sound).
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace engine {

// `note`, when given, says why the game is silent (empty when a device opened).
std::unique_ptr<AudioSystem> createDeviceAudio(std::string* note = nullptr);

} // namespace engine

#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentStore.h"

namespace engine {

void AudioSystem::setListenerVolume(float v) { listenerVolume_ = std::clamp(v, 0.0f, 1.0f); }

int AudioSystem::play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return 0;
    const int id = nextVoice_++;
    voices_[id] = Voice{clip, std::clamp(volume, 0.0f, 1.0f), loop, 0.0f};
    return id;
}

void AudioSystem::stop(int voice) {
    if (voices_.erase(voice)) voiceEnded(voice);
}

void AudioSystem::setVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setLoop(int voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

bool AudioSystem::isPlaying(int voice) const { return voices_.count(voice) != 0; }

float AudioSystem::playbackTime(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.time;
}

void AudioSystem::update(float realDt) {
    if (paused_) return;
    std::vector<int> ended;
    for (auto& [id, v] : voices_) {
        v.time += realDt;
        const float len = v.clip->length();
        if (v.time >= len) {
            if (v.loop && len > 0.0f)
                v.time = std::fmod(v.time, len);
            else
                ended.push_back(id);
        }
    }
    for (int id : ended) stop(id);
}

std::shared_ptr<const AudioClip> AudioSystem::loadClip(ContentStore& content, std::string_view path, std::string& error) {
    const std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    auto bytes = content.bytes(path);
    if (!bytes) {
        error = "no sound file \"" + key + "\"";
        return nullptr;
    }
    auto clip = decodeWav(*bytes, key, error);
    if (!clip) return nullptr;
    clips_[key] = clip;
    return clip;
}

} // namespace engine

/*
 * Keeps the table of voices, the volumes, the pause state and the clip cache, and tells a derived
 * back end of changes through the virtual hooks. play adds a voice under a new number, update
 * moves each one on and stops those that have ended, and stop removes it. Calls with a number no
 * longer in the table do nothing or return 0 or false, so callers may keep stale numbers. takeOver
 * rebuilds this state from another AudioSystem.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#include "engine/core/ContentStore.h"

namespace engine {

void AudioSystem::setListenerVolume(float v) {
    listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
    listenerChanged();
}

int AudioSystem::play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, SoundGroup group) {
    if (!clip) return 0;
    // Numbers count up from 1, which leaves 0 free to mean no voice.
    const int id = nextVoice_++;
    Voice& v = voices_[id] = Voice{clip, std::clamp(volume, 0.0f, 1.0f), loop, 0.0f, 0, group};
    voiceStarted(id, v);
    return id;
}

void AudioSystem::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // The hook runs before the erase, while the voice and its handle still exist for the back end
    // to release.
    voiceEnded(voice, it->second);
    voices_.erase(it);
}

void AudioSystem::setGroupVolume(SoundGroup g, float v) {
    float& now = groupVolume_[static_cast<int>(g)];
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    if (now == clamped) return;
    now = clamped;
    for (auto& [id, voice] : voices_)
        if (voice.group == g) voiceChanged(voice);
}

float AudioSystem::voiceGain(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : gainOf(it->second);
}

void AudioSystem::setVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    voiceChanged(it->second);
}

void AudioSystem::setLoop(int voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.loop = loop;
    voiceChanged(it->second);
}

bool AudioSystem::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !hasEnded(it->second);
}

float AudioSystem::playbackTime(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.time;
}

bool AudioSystem::advanceVoice(Voice& v, float dt) {
    v.time += dt;
    const float len = v.clip->length();
    if (v.time < len) return true;
    if (!v.loop || len <= 0.0f) return false;
    // A looping 2 s clip at 1.9 s with a dt of 0.3 reaches 2.2 and goes on from 0.2, so the
    // overshoot is kept. A clip without length has ended above even when looping, as fmod by 0
    // gives no usable time.
    v.time = std::fmod(v.time, len);
    return true;
}

void AudioSystem::update(float realDt) {
    if (paused_) return;
    ended_.clear();
    for (auto& [id, v] : voices_)
        if (!advanceVoice(v, realDt)) ended_.push_back(id);
    // stop erases from voices_, which would invalidate the iterator of the loop above, so the
    // ended numbers are gathered first.
    for (int id : ended_) stop(id);
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pausedChanged();
}

void AudioSystem::takeOver(const AudioSystem& previous) {
    if (&previous == this) return;
    listenerVolume_ = previous.listenerVolume_;
    listenerChanged();
    std::copy(std::begin(previous.groupVolume_), std::end(previous.groupVolume_), std::begin(groupVolume_));
    // Volumes and pause are set before any voice is started below, because voiceStarted reads
    // both.
    setPaused(previous.paused_);
    // A clip whose samples went to the other back end's device is read again when asked for.
    for (const auto& [path, clip] : previous.clips_)
        if (!clip->released()) clips_.emplace(path, clip);
    // Numbers given out later must not meet one that a source still holds from the previous back
    // end.
    nextVoice_ = std::max(nextVoice_, previous.nextVoice_);
    for (const auto& [id, old] : previous.voices_) {
        if (voices_.count(id)) continue;
        Voice& v = voices_[id] = old;
        // The copied handle belongs to the previous back end; voiceStarted may set a new one.
        v.handle = 0;
        voiceStarted(id, v);
    }
}

std::shared_ptr<const AudioClip> AudioSystem::loadClip(ContentStore& content, std::string_view path, std::string& error) {
    const std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    auto bytes = content.bytes(path);
    if (!bytes) {
        error = "no sound file \"" + key + "\"";
        return nullptr;
    }
    auto clip = loadSound(std::move(*bytes), key, error);
    if (!clip) {
        error = "\"" + key + "\": " + error;
        return nullptr;
    }
    // Only successes are cached, so a path that failed is read again at the next call.
    clips_[key] = clip;
    return clip;
}

} // namespace engine

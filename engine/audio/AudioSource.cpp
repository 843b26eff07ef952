/*
 * Plays sounds for a component by holding voice numbers of the engine's AudioSystem: at most one
 * main voice, started by play, and a list of one-shots that may overlap it. Activation can start
 * the main voice; deactivation and destruction stop everything. A volume change reaches the voices
 * already sounding, while clip, loop and music are read only when a voice starts.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(AudioSource, "AudioSource") {
    // volume is bound to its setter, not to a field, so a value set this way is clamped and passed
    // on to live voices.
    t.field(ENGINE_MEMBER(clip))
        .field(ENGINE_MEMBER(loop))
        .field(ENGINE_MEMBER(playOnAwake))
        .field(ENGINE_MEMBER(music))
        .property("volume", &AudioSource::setVolume);
    t.op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
}

void FieldCodec<std::shared_ptr<const AudioClip>>::read(const Json& j, std::shared_ptr<const AudioClip>& v,
                                                         BuildContext& ctx, const std::string& p) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) ctx.fail(p, "expected the path of a sound file, such as \"Sounds/click.ogg\"");
    std::string error;
    v = ctx.engine().audio().loadClip(ctx.engine().content(), j.get<std::string>(), error);
    if (!v) ctx.fail(p, error);
}

AudioSource::~AudioSource() { stopAll(); }

void AudioSource::stopAll() {
    if (!voice_ && oneShots_.empty()) return;
    AudioSystem& audio = engine().audio();
    if (voice_) audio.stop(voice_);
    for (auto& [v, scale] : oneShots_) audio.stop(v);
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (!voice_ && oneShots_.empty()) return;
    AudioSystem& audio = engine().audio();
    if (voice_) audio.setVolume(voice_, volume_);
    // Each one-shot keeps its own scale: a source volume of 0.5 and a scale of 0.8 give 0.4.
    for (auto& [voice, scale] : oneShots_) audio.setVolume(voice, volume_ * scale);
}

void AudioSource::play() {
    AudioSystem& audio = engine().audio();
    if (voice_) audio.stop(voice_);
    voice_ = clip ? audio.play(clip, volume_, loop, music ? SoundGroup::Music : SoundGroup::Effects) : 0;
}

// Ends the main voice only; one-shots play on until they end or stopAll runs.
void AudioSource::stop() {
    if (voice_) engine().audio().stop(voice_);
    voice_ = 0;
}

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale) {
    if (!c) return;
    AudioSystem& audio = engine().audio();
    // Ended one-shots are dropped before another is added, or the list would grow with every call.
    std::erase_if(oneShots_, [&](auto& s) { return !audio.isPlaying(s.first); });
    if (int v = audio.play(c, volume_ * volumeScale, false, music ? SoundGroup::Music : SoundGroup::Effects)) oneShots_.emplace_back(v, volumeScale);
}

bool AudioSource::isPlaying() const {
    AudioSystem& audio = engine().audio();
    if (voice_ && audio.isPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](auto& s) { return audio.isPlaying(s.first); });
}

// One-shots do not count here: without a main voice the time is 0.
float AudioSource::time() const { return voice_ ? engine().audio().playbackTime(voice_) : 0.0f; }

void AudioSource::onActivated() {
    if (playOnAwake) play();
}

void AudioSource::onDeactivated() { stopAll(); }

} // namespace engine

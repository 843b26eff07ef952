#pragma once
// Sound: voices playing clips, and the listener's volume that scales everything.
// This base class is the null back end: no device, the same state (a voice knows it is
// playing and when its clip ends). A device back end (OpenAlAudioSystem) derives from it,
// keeps this bookkeeping and makes the voices heard through the protected hooks below.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ContentStore;

// Every voice belongs to a group whose volume the player sets (the settings' sliders); a
// voice is heard at its own volume times its group's, under the listener volume.
enum class SoundGroup { Effects, Music, Count };

class AudioSystem {
public:
    AudioSystem() = default;
    virtual ~AudioSystem() = default;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The global volume (0..1) that every voice is heard through; 0 mutes everything.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);

    // The player's volume (0..1) for a group of voices.
    float groupVolume(SoundGroup g) const { return groupVolume_[static_cast<int>(g)]; }
    void setGroupVolume(SoundGroup g, float v);
    // What a voice is heard at before the listener: its volume times its group's; 0 for no voice.
    float voiceGain(int voice) const;

    // A voice plays one clip once or looping; 0 is never a voice (and means "no clip").
    int play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, SoundGroup group = SoundGroup::Effects);
    void stop(int voice);
    void setVolume(int voice, float volume);
    void setLoop(int voice, bool loop);
    // False once the voice's clip has ended (a one-shot), or it was stopped.
    bool isPlaying(int voice) const;
    float playbackTime(int voice) const; // seconds into the clip
    int activeVoices() const { return static_cast<int>(voices_.size()); }

    // Advances the voices by real time (sound does not follow the time scale) and lets
    // go of those that have ended.
    void update(float realDt);
    // The application's pause: every voice holds where it is until resumed.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Clips by content path ("Sounds/click.ogg"), cached; nullptr with `error` set. Ogg Vorbis
    // longer than kStreamFromSeconds (the music) is streamed, the rest decoded whole (loadSound).
    std::shared_ptr<const AudioClip> loadClip(ContentStore& content, std::string_view path, std::string& error);

    // Carries over what another back end holds (listener volume, pause, cached clips and
    // the voices still playing, under the same numbers), so sources keep their voices
    // when the engine swaps the null back end for a device.
    void takeOver(const AudioSystem& previous);

protected:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        bool loop = false;
        float time = 0.0f;
        unsigned handle = 0; // the back end's own (an OpenAL source)
        SoundGroup group = SoundGroup::Effects;
    };
    float gainOf(const Voice& v) const { return v.volume * groupVolume(v.group); }
    // Hooks for a device back end; the bookkeeping above stays the truth for the rest.
    // A started voice begins at `v.time` (non-zero when taken over), paused if paused().
    virtual void voiceStarted(int id, Voice& v) {}
    virtual void voiceEnded(int id, Voice& v) {}
    virtual void voiceChanged(Voice& v) {} // volume or loop
    virtual void listenerChanged() {}
    virtual void pausedChanged() {}
    // Moves a voice on by dt; false when it has ended. The null back end counts time.
    virtual bool advanceVoice(Voice& v, float dt);
    // A back end that hears a voice end before the next update says so here.
    virtual bool hasEnded(const Voice& v) const { return false; }

    // Every voice, for back ends that pause, resume or release them all.
    template <class F>
    void forEachVoice(F&& f) {
        for (auto& [id, v] : voices_) f(id, v);
    }

private:
    std::unordered_map<int, Voice> voices_;
    std::vector<int> ended_; // scratch for update, kept to spare the frame an allocation
    float listenerVolume_ = 1.0f;
    float groupVolume_[static_cast<int>(SoundGroup::Count)] = {1.0f, 1.0f};
    bool paused_ = false;
    int nextVoice_ = 1;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

} // namespace engine

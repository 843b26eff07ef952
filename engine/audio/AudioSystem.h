#pragma once
// Sound: voices playing clips, and the listener's volume that scales everything.
// This base class is the null back end: no device, the same state (a voice knows it is
// playing and when its clip ends). The OpenAL back end derives from it and makes it heard.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ContentStore;

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    float listenerVolume() const { return listenerVolume_; }
    virtual void setListenerVolume(float v);

    // A voice plays one clip once or looping; 0 is never a voice.
    virtual int play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    virtual void stop(int voice);
    virtual void setVolume(int voice, float volume);
    virtual void setLoop(int voice, bool loop);
    bool isPlaying(int voice) const;
    float playbackTime(int voice) const;
    int activeVoices() const { return static_cast<int>(voices_.size()); }

    // Advances the voices by real time (sound does not follow the time scale).
    virtual void update(float realDt);
    virtual void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Clips by content path ("Sounds/click.wav"), cached; nullptr with `error` set.
    std::shared_ptr<const AudioClip> loadClip(ContentStore& content, std::string_view path, std::string& error);

protected:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        bool loop = false;
        float time = 0.0f;
    };
    // Back ends see voices come and go.
    virtual void voiceEnded(int voice) {}
    std::unordered_map<int, Voice> voices_;
    float listenerVolume_ = 1.0f;
    bool paused_ = false;

private:
    int nextVoice_ = 1;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

} // namespace engine

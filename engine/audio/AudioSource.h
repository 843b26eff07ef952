#pragma once
// A sound source on an object: a clip, a volume, looping; play, play once, stop; knows
// whether it is playing.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace engine {

class AudioSource : public Component {
public:
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    // Heard through the music volume rather than the effects volume.
    bool music = false;

    float volume() const { return volume_; }
    void setVolume(float v);

    void play();
    void stop();
    void playOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale = 1.0f);
    bool isPlaying() const;
    float time() const; // seconds into the main clip

private:
    void onActivated() override;
    void onDeactivated() override;
    void stopAll();

    float volume_ = 1.0f;
    int voice_ = 0;
    std::vector<std::pair<int, float>> oneShots_; // voice, volume scale
};

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static void read(const Json& j, std::shared_ptr<const AudioClip>& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine

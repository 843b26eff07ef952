#pragma once
// The OpenAL Soft back end: a buffer per clip, a source per voice, the listener's gain as
// the global volume, every source paused with the application. A streamed clip (the music)
// has no buffer of its own: each of its voices decodes into a few short buffers queued on
// its source, refilled at every update. It keeps the null back
// end's bookkeeping, so state reads the same; a voice that cannot get a source (none left,
// an empty clip) stays silent and ends by its clip's length as in the null back end.
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace engine {

class OpenAlAudioSystem : public AudioSystem {
public:
    // The default playback device; nullptr with `error` set when none opens.
    static std::unique_ptr<OpenAlAudioSystem> openDefault(std::string& error);
    // A loopback device (ALC_SOFT_loopback) that mixes into memory on request, stereo
    // float samples at `sampleRate` (no dither, so silence is exactly 0): deterministic,
    // for tests. nullptr with `error` set.
    static std::unique_ptr<OpenAlAudioSystem> openLoopback(int sampleRate, std::string& error);
    ~OpenAlAudioSystem() override;

    // Loopback only: mixes the next `frames` stereo frames into `out` (2 × frames samples).
    void render(float* out, int frames);
    int buffersHeld() const; // one per clip heard, released once the clip is gone
    int sourcesMade() const;
    int streamsPlaying() const; // voices of streamed clips (the music) with a source
    // Lets a clip's decoded samples go once its buffer holds them (the clip keeps its
    // length). The game's one device does; a clip it let go cannot be heard on another
    // device, so loopbacks, several of which may share clips, keep them unless told.
    void setReleaseDecoded(bool on);

private:
    struct Al;
    explicit OpenAlAudioSystem(std::unique_ptr<Al> al);

    void voiceStarted(int id, Voice& v) override;
    void startStream(Voice& v);
    void voiceEnded(int id, Voice& v) override;
    void voiceChanged(Voice& v) override;
    void listenerChanged() override;
    void pausedChanged() override;
    bool advanceVoice(Voice& v, float dt) override;
    bool hasEnded(const Voice& v) const override;

    std::unique_ptr<Al> al_;
};

} // namespace engine

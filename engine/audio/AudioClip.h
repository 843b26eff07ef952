#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace engine {

// Sound: 16-bit signed samples, interleaved channels. A short clip (an effect) is decoded
// whole into `samples`; a long one (the music) keeps only its Ogg Vorbis file in `encoded`
// and is decoded a little at a time while it plays (`VorbisStream`).
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;
    std::shared_ptr<const std::vector<unsigned char>> encoded; // a streamed clip's file

    bool streamed() const { return encoded != nullptr; }
    // Frames (a sample per channel each): counted from the samples while they are here.
    size_t frames() const { return samples.empty() || channels < 1 ? knownFrames_ : samples.size() / static_cast<size_t>(channels); }
    float length() const { return sampleRate > 0 && channels > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
    // Once the sound device holds its own copy the samples here are let go; the length stays.
    void releaseSamples() {
        knownFrames_ = frames();
        std::vector<int16_t>().swap(samples);
    }
    bool released() const { return samples.empty() && knownFrames_ > 0 && !streamed(); }
    // A streamed clip's length, read from its file.
    void setStreamedFrames(size_t frames) { knownFrames_ = frames; }

private:
    size_t knownFrames_ = 0;
};

// Decodes an Ogg Vorbis file as it plays: a few hundred kilobytes of decoder in place of the
// whole sound. The same samples as `decodeOggVorbis`, exactly as many, and a loop read on
// past its end carries on from its first sample with nothing left out or added.
class VorbisStream {
public:
    explicit VorbisStream(std::shared_ptr<const std::vector<unsigned char>> file);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool ok() const { return decoder_ != nullptr; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return frames_; } // the whole sound's
    // Up to `frames` frames into `out` (interleaved, channels() samples each); when `loop`,
    // the end wraps round to the start, so only a one-shot's end gives fewer than asked.
    size_t read(int16_t* out, size_t frames, bool loop);
    // Carries on from `frame` (counted from the start, taken round the length).
    void seek(size_t frame);
    bool atEnd() const { return atEnd_; }

private:
    std::shared_ptr<const std::vector<unsigned char>> file_;
    stb_vorbis* decoder_ = nullptr;
    int channels_ = 0, sampleRate_ = 0;
    size_t frames_ = 0;
    bool atEnd_ = false;
};

// Reads a PCM WAV file (8 or 16 bit, any channel count); nullptr with `error` set otherwise.
std::shared_ptr<AudioClip> decodeWav(const std::vector<unsigned char>& bytes, std::string name, std::string& error);
// Reads an Ogg Vorbis file whole (stb_vorbis), exactly as long as it was encoded, so that a
// loop written seamlessly stays seamless; nullptr with `error` set otherwise.
std::shared_ptr<AudioClip> decodeOggVorbis(const std::vector<unsigned char>& bytes, std::string name, std::string& error);
// Either of the two, told apart by the file's first bytes (the game's own clips are Ogg Vorbis).
std::shared_ptr<AudioClip> decodeSound(const std::vector<unsigned char>& bytes, std::string name, std::string& error);
// An Ogg Vorbis file as a streamed clip: only its header is read now (rate, channels,
// length); nullptr with `error` set when it is not a readable Ogg Vorbis file.
std::shared_ptr<AudioClip> openOggVorbisStream(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string name,
                                               std::string& error);
// How the game loads a sound file: Ogg Vorbis longer than `streamFrom` seconds is streamed,
// anything shorter (and every WAV) is decoded whole.
inline constexpr float kStreamFromSeconds = 10.0f;
std::shared_ptr<AudioClip> loadSound(std::vector<unsigned char> bytes, std::string name, std::string& error,
                                     float streamFrom = kStreamFromSeconds);

} // namespace engine

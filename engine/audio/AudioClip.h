#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Sound samples in memory: 16-bit signed, interleaved channels.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    // Frames (a sample per channel each): counted from the samples while they are here.
    size_t frames() const { return samples.empty() || channels < 1 ? releasedFrames_ : samples.size() / static_cast<size_t>(channels); }
    float length() const { return sampleRate > 0 && channels > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
    // Once the sound device holds its own copy the samples here are let go; the length stays.
    void releaseSamples() {
        releasedFrames_ = frames();
        std::vector<int16_t>().swap(samples);
    }
    bool released() const { return samples.empty() && releasedFrames_ > 0; }

private:
    size_t releasedFrames_ = 0;
};

// Reads a PCM WAV file (8 or 16 bit, any channel count); nullptr with `error` set otherwise.
std::shared_ptr<AudioClip> decodeWav(const std::vector<unsigned char>& bytes, std::string name, std::string& error);
// Reads an Ogg Vorbis file whole (stb_vorbis), exactly as long as it was encoded, so that a
// loop written seamlessly stays seamless; nullptr with `error` set otherwise.
std::shared_ptr<AudioClip> decodeOggVorbis(const std::vector<unsigned char>& bytes, std::string name, std::string& error);
// Either of the two, told apart by the file's first bytes (the game's own clips are Ogg Vorbis).
std::shared_ptr<AudioClip> decodeSound(const std::vector<unsigned char>& bytes, std::string name, std::string& error);

} // namespace engine

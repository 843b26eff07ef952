/*
 * Turns the bytes of a sound file into an AudioClip. loadSound opens an Ogg file as a stream first
 * to learn its length, and decodes it whole unless it is longer than the threshold; other bytes go
 * to decodeSound, which picks a decoder by the first four. decodeWav walks the RIFF chunks, checks
 * the format they gave and only then converts the samples to signed 16 bits. A failure comes back
 * as a null pointer with the reason in error.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

namespace engine {

namespace {
uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr int formatPcm = 1;
constexpr int formatExtensible = 0xFFFE; // what sox and others write past 16 bits or 2 channels
} // namespace

std::shared_ptr<AudioClip> decodeWav(const std::vector<unsigned char>& b, std::string name, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0, format = -1;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = u32(&b[pos + 4]);
        const unsigned char* body = &b[pos + 8];
        // The loop condition keeps pos + 8 within the file, so this subtraction cannot go below
        // zero.
        if (size > b.size() - pos - 8) { error = "a WAV chunk runs past the end of the file"; return nullptr; }
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            format = u16(body);
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
            // An extensible chunk keeps its real format code in the first two bytes of the
            // sub-format at offset 24, so 26 bytes must be there.
            if (format == formatExtensible && size >= 26) format = u16(body + 24);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Chunks are padded to an even length: a size of 5 moves pos on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    if (format < 0) { error = "the WAV file has no format chunk"; return nullptr; }
    if (!data) { error = "the WAV file has no data chunk"; return nullptr; }
    if (format != formatPcm || (bits != 8 && bits != 16)) {
        error = "only PCM WAV files of 8 or 16 bits are read (this one is format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bits)";
        return nullptr;
    }
    if (channels < 1 || rate <= 0) { error = "the WAV file has no channels or no sample rate"; return nullptr; }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->channels = channels;
    const size_t bytesPerFrame = static_cast<size_t>(channels) * (bits / 8);
    // Stereo at 16 bits takes 4 bytes a frame, so 10 bytes of data give 10 / 4 * 2 = 4 samples.
    const size_t count = dataSize / bytesPerFrame * channels; // a torn last frame is dropped
    clip->samples.resize(count);
    if (bits == 16) {
        for (size_t i = 0; i < count; ++i) clip->samples[i] = static_cast<int16_t>(u16(data + 2 * i));
    } else {
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < count; ++i) clip->samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
    }
    return clip;
}

std::shared_ptr<AudioClip> decodeSound(const std::vector<unsigned char>& b, std::string name, std::string& error) {
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return decodeOggVorbis(b, std::move(name), error);
    if (b.size() >= 4 && std::memcmp(b.data(), "RIFF", 4) == 0) return decodeWav(b, std::move(name), error);
    error = "neither an Ogg Vorbis nor a WAV file";
    return nullptr;
}

std::shared_ptr<AudioClip> loadSound(std::vector<unsigned char> b, std::string name, std::string& error, float streamFrom) {
    if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0) return decodeSound(b, std::move(name), error);
    auto file = std::make_shared<const std::vector<unsigned char>>(std::move(b));
    auto clip = openOggVorbisStream(file, name, error);
    // A length equal to streamFrom is not streamed. A file that failed to open as a stream is
    // still tried whole below.
    if (clip && clip->length() > streamFrom) return clip;
    return decodeOggVorbis(*file, std::move(name), error);
}

} // namespace engine

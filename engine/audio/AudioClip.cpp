#include "engine/audio/AudioClip.h"

#include <cstring>

namespace engine {

namespace {
uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
} // namespace

std::shared_ptr<AudioClip> decodeWav(const std::vector<unsigned char>& b, std::string name, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0, format = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = u32(&b[pos + 4]);
        const unsigned char* body = &b[pos + 8];
        if (pos + 8 + size > b.size()) { error = "a WAV chunk runs past the end of the file"; return nullptr; }
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            format = u16(body);
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        pos += 8 + size + (size & 1);
    }
    if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || rate <= 0 || !data) {
        error = "only PCM WAV files of 8 or 16 bits are read";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->channels = channels;
    if (bits == 16) {
        clip->samples.resize(dataSize / 2);
        for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = static_cast<int16_t>(u16(data + 2 * i));
    } else {
        clip->samples.resize(dataSize);
        for (size_t i = 0; i < dataSize; ++i) clip->samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8);
    }
    return clip;
}

} // namespace engine

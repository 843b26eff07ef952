/*
 * Synthesises sine clips and serialises clips as little-endian RIFF bytes, so that tests can
 * compare a decoded result with the samples it came from. The sample data is encoded first because
 * its size is written ahead of it, and the RIFF size is patched in last, once the total is known.
 * Without extra chunks the header takes 44 bytes and the data chunk begins at offset 36; tests
 * that edit the bytes by offset rely on this layout.
 */
#pragma once
// Clips made in the tests: a steady tone, and the WAV bytes of a clip.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

inline std::shared_ptr<engine::AudioClip> tone(float seconds, int rate = 22050, float hz = 441.0f, float amplitude = 0.5f,
                                              int channels = 1) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = "tone";
    c->sampleRate = rate;
    c->channels = channels;
    // Rounds to whole frames, so a length can be slightly off: 0.25 s at 22050 Hz is 5512.5, which
    // becomes 5513 frames.
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    for (size_t i = 0; i < frames; ++i) {
        // The amplitude must stay within 1 for the value to fit 16 bits. At the default rate and
        // pitch one period is 50 frames.
        const auto v = static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(2 * M_PI * hz * i / rate)));
        // Channels are interleaved and carry the same value.
        for (int ch = 0; ch < channels; ++ch) c->samples.push_back(v);
    }
    return c;
}

// A RIFF/WAVE file; `bits` 8 or 16 writes the clip's samples, other sizes only the header
// claims them (for refusals). `extra` chunks go before the data chunk.
inline std::vector<unsigned char> wavBytes(const engine::AudioClip& c, int bits = 16, int format = 1,
                                           const std::vector<unsigned char>& extra = {}) {
    std::vector<unsigned char> b;
    // Copies exactly four characters without the terminator, which is why "fmt " needs its
    // trailing space.
    auto put = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(static_cast<unsigned char>(v)); b.push_back(static_cast<unsigned char>(v >> 8)); };
    std::vector<unsigned char> data;
    for (int16_t s : c.samples) {
        if (bits == 8) {
            // Maps signed to unsigned around 128: -32768 gives 0, 0 gives 128 and 32767 gives 255.
            data.push_back(static_cast<unsigned char>((s >> 8) + 128));
        } else {
            data.push_back(static_cast<unsigned char>(s & 0xFF));
            data.push_back(static_cast<unsigned char>((s >> 8) & 0xFF));
        }
    }
    put("RIFF");
    u32(0);
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(static_cast<uint16_t>(format));
    u16(static_cast<uint16_t>(c.channels));
    u32(static_cast<uint32_t>(c.sampleRate));
    u32(static_cast<uint32_t>(c.sampleRate * c.channels * bits / 8));
    u16(static_cast<uint16_t>(c.channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    // Inserted as given, so the caller supplies each chunk's header and padding.
    b.insert(b.end(), extra.begin(), extra.end());
    put("data");
    u32(static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The size excludes the 8 bytes of the RIFF tag and of the size field itself.
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<unsigned char>(riff >> (8 * i));
    return b;
}

} // namespace audiotest

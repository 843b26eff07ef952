/*
 * Sizes come from the sample count up front, so header and samples go out in one low-byte-first
 * pass.
 */
#pragma once
// Writes a clip as a mono 16-bit PCM WAV file, the form the engine reads.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "Dsp.h"

namespace synth {

inline bool writeWav(const std::string& path, const Buffer& x, int rate) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { f.put(static_cast<char>(v & 0xFF)); f.put(static_cast<char>(v >> 8)); };
    const uint32_t bytes = static_cast<uint32_t>(x.size() * 2);
    // 36 counts the header bytes after this field: 4 for WAVE, 24 for fmt, 8 for data.
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    f.write("data", 4); u32(bytes);
    for (float s : x) {
        // Without the clamp, 1.5 would scale to 49151 and wrap negative in 16 bits.
        const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    // A failed put leaves the stream's error state set, so it still shows here.
    return static_cast<bool>(f);
}

} // namespace synth

/*
 * Round-trips generated tones through decodeWav: a clip becomes WAV bytes in memory, is decoded,
 * and its samples are compared with the original. Other tests bend those bytes by hand, adding a
 * chunk, growing the format header or cutting the data short. Success is a non-null clip; a
 * refusal is null plus a reason in the error string.
 */
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "engine/audio/AudioClip.h"

using namespace engine;

TEST(AudioClip, DecodesSixteenAndEightBitPcm) {
    const auto stereo = audiotest::tone(0.1f, 22050, 441.0f, 0.5f, 2);
    std::string error;
    auto back = decodeWav(audiotest::wavBytes(*stereo), "Sounds/a.wav", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "Sounds/a.wav");
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, stereo->samples);
    EXPECT_NEAR(back->length(), 0.1f, 1e-4f);

    // 8-bit samples are unsigned around 128 and come back scaled to 16 bits.
    auto eight = decodeWav(audiotest::wavBytes(*stereo, 8), "b", error);
    ASSERT_TRUE(eight) << error;
    ASSERT_EQ(eight->samples.size(), stereo->samples.size());
    // Writing 8 bits keeps just the high byte, so up to 255 is lost: 1000 is stored as 131, which
    // stands for 3 * 256 = 768.
    for (size_t i = 0; i < stereo->samples.size(); ++i) EXPECT_NEAR(eight->samples[i], stereo->samples[i], 256) << i;
}

TEST(AudioClip, SkipsOtherChunksAndTheirPadding) {
    const auto c = audiotest::tone(0.01f);
    // An odd-sized chunk is followed by one pad byte before the next chunk.
    const std::vector<unsigned char> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    std::string error;
    auto back = decodeWav(audiotest::wavBytes(*c, 16, 1, list), "c", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->samples, c->samples);
}

TEST(AudioClip, ReadsExtensiblePcmAndDropsATornLastFrame) {
    const auto c = audiotest::tone(0.01f, 22050, 441.0f, 0.5f, 2);
    auto bytes = audiotest::wavBytes(*c, 16, 0xFFFE);
    // Grow "fmt " to 40 bytes with the PCM sub-format, as sox writes it.
    const std::vector<unsigned char> ext = {22, 0, 16, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0,
                                            0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    // Offset 16 is the low byte of the format chunk's size, now 16 + 24; the new bytes go in at
    // 36, where that chunk ended. The RIFF size keeps its old value, so decoding must not depend
    // on it.
    bytes[16] = 40;
    bytes.insert(bytes.begin() + 36, ext.begin(), ext.end());
    // One stray byte at the end of the data: half a frame.
    const size_t dataSizeAt = 36 + ext.size() + 4;
    bytes.push_back(0x7F);
    // A stereo 16-bit frame takes 4 bytes, so this low byte is at most 252 and adding one cannot
    // carry.
    bytes[dataSizeAt] = static_cast<unsigned char>(bytes[dataSizeAt] + 1);
    std::string error;
    auto back = decodeWav(bytes, "d", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->samples, c->samples);
}

TEST(AudioClip, RefusesWhatItCannotPlayWithAReason) {
    const auto c = audiotest::tone(0.01f);
    auto truncated = audiotest::wavBytes(*c);
    // The data chunk still claims its full size, ten bytes more than remain.
    truncated.resize(truncated.size() - 10);
    auto noData = audiotest::wavBytes(*c);
    // 36 bytes end right after the format chunk, before the data chunk's header.
    noData.resize(36);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "not a WAV file"},
        {"text", std::vector<unsigned char>(40, 'x'), "not a WAV file"},
        {"truncated", truncated, "runs past the end"},
        {"no data", noData, "no data chunk"},
        {"24-bit", audiotest::wavBytes(*c, 24), "24 bits"},
        {"float", audiotest::wavBytes(*c, 16, 3), "format 3"},
    };
    for (const Case& k : cases) {
        std::string error;
        EXPECT_EQ(decodeWav(k.bytes, "x", error), nullptr) << k.what;
        EXPECT_NE(error.find(k.message), std::string::npos) << k.what << ": " << error;
    }
}

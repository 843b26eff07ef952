// The game's own clips as committed under content/Sounds (Ogg Vorbis): they load, they are
// neither clipped nor silent, loops have no seam and one-shots start and stop without a click,
// and the decoded sound is the synthesiser's, sample for sample in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "TestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ContentStore.h"
#include "../tools/synth/Effects.h"

using namespace engine;

namespace {

struct Expected {
    const char* path;
    bool loop;
    int rate;
    float minSeconds, maxSeconds;
};

const Expected clips[] = {
    {"Sounds/tyre_rolling.ogg", true, 22050, 1.0f, 10.0f},
    {"Sounds/freewheel_ticking.ogg", true, 22050, 1.0f, 10.0f},
    {"Sounds/water_spray.ogg", false, 22050, 0.5f, 4.0f},
    {"Sounds/bird1.ogg", false, 22050, 0.5f, 3.0f},
    {"Sounds/bird2.ogg", false, 22050, 0.5f, 3.0f},
    {"Sounds/bird3.ogg", false, 22050, 0.5f, 3.0f},
    {"Sounds/applause.ogg", false, 22050, 2.0f, 8.0f},
    {"Sounds/click.ogg", false, 22050, 0.02f, 0.3f},
    {"Sounds/ride_music.ogg", true, 44100, 30.0f, 90.0f},
    {"Sounds/menu_music.ogg", true, 44100, 30.0f, 90.0f},
};

double rmsOf(const std::vector<int16_t>& x) {
    double sum = 0;
    for (int16_t s : x) sum += double(s) * s;
    return std::sqrt(sum / x.size());
}

} // namespace

TEST(AudioContent, EveryClipLoadsAtAGoodLevelAndLoopsWithoutASeam) {
    ContentStore content;
    content.setBase(testing_support::gameContent());
    for (const Expected& e : clips) {
        SCOPED_TRACE(e.path);
        auto bytes = content.bytes(e.path);
        ASSERT_TRUE(bytes);
        std::string error;
        auto clip = decodeSound(*bytes, e.path, error);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), 4), "OggS") << "committed as Ogg Vorbis";
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->sampleRate, e.rate);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);
        const auto& x = clip->samples;
        int peak = 0;
        for (int16_t s : x) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 0.95 * 32767) << "no headroom: clipped or about to";
        EXPECT_GT(rmsOf(x), 0.01 * 32767) << "too quiet to hear in a mix";
        if (e.loop) {
            // The step across the loop point is like any other step of the sound.
            double steps = 0;
            for (size_t i = 1; i < x.size(); ++i) steps += std::pow(double(x[i]) - x[i - 1], 2);
            const double typical = std::sqrt(steps / (x.size() - 1));
            EXPECT_LE(std::abs(double(x.front()) - x.back()), 4 * typical) << "the loop point clicks";
        } else {
            EXPECT_LT(std::abs(int(x.front())), 328) << "starts with a click";
            EXPECT_LT(std::abs(int(x.back())), 328) << "ends with a click";
        }
    }
}

TEST(AudioContent, ALoopDecodesToTheSynthesisersSamplesWithNothingAddedOrShifted) {
    ContentStore content;
    content.setBase(testing_support::gameContent());
    auto bytes = content.bytes("Sounds/tyre_rolling.ogg");
    ASSERT_TRUE(bytes);
    std::string error;
    auto clip = decodeSound(*bytes, "tyre", error);
    ASSERT_TRUE(clip) << error;
    const synth::Buffer made = synth::tyreRolling(22050);
    // Exactly as long: a loop one block longer or shorter than written has a gap or a jump.
    ASSERT_EQ(clip->samples.size(), made.size());
    // Signal to error in dB with the decoded sound read `lag` samples late (circularly).
    auto snrAt = [&](long lag) {
        double signal = 0, noise = 0;
        const long n = static_cast<long>(made.size());
        for (long i = 0; i < n; ++i) {
            const double want = made[static_cast<size_t>(i)] * 32767.0;
            const double got = clip->samples[static_cast<size_t>(((i + lag) % n + n) % n)];
            signal += want * want;
            noise += (got - want) * (got - want);
        }
        return 10 * std::log10(signal / noise);
    };
    // Road noise is the hardest sound for the encoder, which keeps its colour rather than
    // every sample; still clearly the same sound (about 15 dB), and best in step: read any
    // number of samples early or late it matches worse.
    const double snr = snrAt(0);
    RecordProperty("snr_db", std::to_string(snr));
    EXPECT_GT(snr, 10.0);
    for (long lag = -8; lag <= 8; ++lag)
        if (lag != 0) EXPECT_GT(snr, snrAt(lag) + 3.0) << "matches better " << lag << " samples off";
}

TEST(AudioContent, ADamagedOggFileIsRefusedWithAReason) {
    ContentStore content;
    content.setBase(testing_support::gameContent());
    auto bytes = content.bytes("Sounds/click.ogg");
    ASSERT_TRUE(bytes);
    std::string error;
    // Cut inside its headers: refused. Cut half way through the sound: what is there plays.
    for (size_t keep : {size_t(4), size_t(60), size_t(200)}) {
        std::vector<unsigned char> cut(bytes->begin(), bytes->begin() + keep);
        error.clear();
        EXPECT_EQ(decodeSound(cut, "cut", error), nullptr) << keep;
        EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
    }
    auto whole = decodeSound(*bytes, "whole", error);
    ASSERT_TRUE(whole) << error;
    std::vector<unsigned char> half(bytes->begin(), bytes->begin() + bytes->size() * 9 / 10);
    if (auto part = decodeSound(half, "half", error)) {
        EXPECT_LE(part->samples.size(), whole->samples.size());
    }
    std::vector<unsigned char> junk = {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(decodeSound(junk, "junk", error), nullptr);
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
    junk[0] = 'X';
    EXPECT_EQ(decodeSound(junk, "junk", error), nullptr);
    EXPECT_NE(error.find("neither"), std::string::npos) << error;
}

TEST(AudioContent, TheSoundsStayASensibleSize) {
    uintmax_t bytes = 0;
    for (const auto& f : std::filesystem::directory_iterator(testing_support::gameContent() / "Sounds"))
        bytes += f.file_size();
    // About 0.75 MB as Ogg Vorbis (7.8 MB as WAV before).
    EXPECT_LT(bytes, 1536u * 1024);
}

// The music is streamed: loaded as the game loads it, it keeps only its file, and read
// through its end it carries on from its first sample, sample for sample the whole decode's,
// so the streamed loop has no seam either. The effects are decoded whole.
TEST(AudioContent, TheMusicStreamsAndItsStreamedLoopHasNoSeam) {
    ContentStore content;
    content.setBase(testing_support::gameContent());
    for (const char* path : {"Sounds/ride_music.ogg", "Sounds/menu_music.ogg"}) {
        SCOPED_TRACE(path);
        auto bytes = content.bytes(path);
        ASSERT_TRUE(bytes);
        std::string error;
        auto whole = decodeSound(*bytes, path, error);
        ASSERT_TRUE(whole) << error;
        auto streamed = loadSound(*bytes, path, error);
        ASSERT_TRUE(streamed) << error;
        EXPECT_TRUE(streamed->streamed());
        EXPECT_TRUE(streamed->samples.empty()) << "nothing decoded ahead";
        EXPECT_EQ(streamed->frames(), whole->frames());
        EXPECT_EQ(streamed->sampleRate, whole->sampleRate);

        VorbisStream stream(streamed->encoded);
        ASSERT_TRUE(stream.ok());
        const std::vector<int16_t>& x = whole->samples;
        const size_t n = x.size();
        // In uneven pieces, as a device's buffers ask, past the end and on into the second time.
        std::vector<int16_t> got(n + n / 4), piece(7919);
        size_t at = 0;
        while (at < got.size()) {
            const size_t want = std::min(piece.size(), got.size() - at);
            ASSERT_EQ(stream.read(piece.data(), want, true), want) << "a loop never runs short, at " << at;
            std::copy_n(piece.begin(), want, got.begin() + static_cast<long>(at));
            at += want;
        }
        size_t differ = 0;
        for (size_t i = 0; i < got.size(); ++i) differ += got[i] != x[i % n];
        EXPECT_EQ(differ, 0u) << "streamed samples unlike the whole decode's";
        // A one-shot read stops at the end, exactly.
        stream.seek(n - 1000);
        EXPECT_EQ(stream.read(piece.data(), piece.size(), false), 1000u);
        EXPECT_TRUE(stream.atEnd());
        EXPECT_EQ(stream.read(piece.data(), piece.size(), false), 0u);
        // And seeking lands where it says.
        stream.seek(n + 12345);
        ASSERT_EQ(stream.read(piece.data(), 100, false), 100u);
        EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 100, x.begin() + 12345));
    }
    auto click = content.bytes("Sounds/click.ogg");
    ASSERT_TRUE(click);
    std::string error;
    auto effect = loadSound(*click, "click", error);
    ASSERT_TRUE(effect) << error;
    EXPECT_FALSE(effect->streamed());
    EXPECT_FALSE(effect->samples.empty());
    std::vector<unsigned char> junk = {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(loadSound(junk, "junk", error), nullptr);
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
}

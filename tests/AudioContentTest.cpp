// The game's own clips as committed under content/Sounds: they load, they are neither
// clipped nor silent, loops have no seam and one-shots start and stop without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ContentStore.h"

using namespace engine;

namespace {

struct Expected {
    const char* path;
    bool loop;
    int rate;
    float minSeconds, maxSeconds;
};

const Expected clips[] = {
    {"Sounds/tyre_rolling.wav", true, 22050, 1.0f, 10.0f},
    {"Sounds/freewheel_ticking.wav", true, 22050, 1.0f, 10.0f},
    {"Sounds/water_spray.wav", false, 22050, 0.5f, 4.0f},
    {"Sounds/bird1.wav", false, 22050, 0.5f, 3.0f},
    {"Sounds/bird2.wav", false, 22050, 0.5f, 3.0f},
    {"Sounds/bird3.wav", false, 22050, 0.5f, 3.0f},
    {"Sounds/applause.wav", false, 22050, 2.0f, 8.0f},
    {"Sounds/click.wav", false, 22050, 0.02f, 0.3f},
    {"Sounds/ride_music.wav", true, 44100, 30.0f, 90.0f},
    {"Sounds/menu_music.wav", true, 44100, 30.0f, 90.0f},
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
        auto clip = decodeWav(*bytes, e.path, error);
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

TEST(AudioContent, TheSoundsStayASensibleSize) {
    uintmax_t bytes = 0;
    for (const auto& f : std::filesystem::directory_iterator(testing_support::gameContent() / "Sounds"))
        bytes += f.file_size();
    EXPECT_LT(bytes, 10u * 1024 * 1024);
}

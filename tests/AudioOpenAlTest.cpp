// The OpenAL back end, heard through a loopback device that mixes into memory: what the
// player would hear, sample for sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "AudioTestClips.h"
#include "TestSupport.h"
#include "engine/core/ContentStore.h"
#include "engine/audio/DeviceAudio.h"
#include "engine/audio/OpenAlAudioSystem.h"

using namespace engine;

namespace {

constexpr int mixRate = 44100;

class OpenAlLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        al = OpenAlAudioSystem::openLoopback(mixRate, error);
        if (!al) GTEST_SKIP() << "no OpenAL loopback device: " << error;
    }
    // Mixes `seconds` and returns the RMS level of the mix (0..1).
    double hear(double seconds) {
        const int frames = static_cast<int>(seconds * mixRate);
        mix.assign(static_cast<size_t>(frames) * 2, 0.0f);
        al->render(mix.data(), frames);
        double sum = 0;
        for (float s : mix) sum += double(s) * s;
        return std::sqrt(sum / mix.size());
    }
    // OpenAL ramps a gain change over a few milliseconds rather than click.
    void settle() { hear(0.05); }
    bool silent() const {
        for (float s : mix)
            if (s != 0.0f) return false;
        return true;
    }
    std::unique_ptr<OpenAlAudioSystem> al;
    std::vector<float> mix;
    std::shared_ptr<AudioClip> clip = audiotest::tone(0.25f); // 441 Hz at half scale
};

} // namespace

TEST_F(OpenAlLoopback, AOneShotEndsWhenItsClipEnds) {
    const int v = al->play(clip, 1.0f, false);
    EXPECT_GT(hear(0.2), 0.05);
    EXPECT_TRUE(al->isPlaying(v));
    hear(0.1); // past the clip's 0.25 s
    EXPECT_FALSE(al->isPlaying(v)) << "ended voices read as ended before the next update";
    EXPECT_EQ(hear(0.1), 0.0);
    al->update(0.0f);
    EXPECT_EQ(al->activeVoices(), 0);
    // Its source goes back to the pool.
    al->play(clip, 1.0f, false);
    EXPECT_EQ(al->sourcesMade(), 1);
}

TEST_F(OpenAlLoopback, ALoopingClipKeepsPlaying) {
    const int v = al->play(clip, 1.0f, true);
    hear(1.0); // four times the clip
    al->update(1.0f);
    EXPECT_TRUE(al->isPlaying(v));
    EXPECT_GT(hear(0.1), 0.05);
    EXPECT_LT(al->playbackTime(v), clip->length());
    al->stop(v);
    EXPECT_FALSE(al->isPlaying(v));
    EXPECT_EQ(hear(0.05), 0.0);
}

TEST_F(OpenAlLoopback, TheListenerVolumeSilencesEverythingAndVolumesScale) {
    const int a = al->play(clip, 1.0f, true);
    al->play(audiotest::tone(0.5f, 22050, 660.0f), 1.0f, true);
    const double full = hear(0.2);
    ASSERT_GT(full, 0.05);
    al->setListenerVolume(0.0f);
    settle();
    hear(0.2);
    EXPECT_TRUE(silent());
    al->setListenerVolume(0.5f);
    settle();
    EXPECT_NEAR(hear(0.2) / full, 0.5, 0.03);
    al->setListenerVolume(1.0f);
    al->stop(a);
    settle();
    const double one = hear(0.2);
    al->play(clip, 0.5f, true);
    settle();
    // Two tones of different pitch add in power: sqrt(1 + 0.25) of the one alone.
    EXPECT_NEAR(hear(0.2) / one, std::sqrt(1.25), 0.05);
}

// The settings' sliders: each group's volume scales its own voices in the mix, on top of
// the listener's switch, and a voice started later is heard at its group's volume.
TEST_F(OpenAlLoopback, GroupVolumesScaleTheirOwnVoicesUnderTheListener) {
    const int music = al->play(clip, 1.0f, true, SoundGroup::Music);
    settle();
    const double full = hear(0.2);
    ASSERT_GT(full, 0.05);
    al->setGroupVolume(SoundGroup::Effects, 0.0f); // not music's group
    settle();
    EXPECT_NEAR(hear(0.2) / full, 1.0, 0.03);
    al->setGroupVolume(SoundGroup::Music, 0.4f);
    settle();
    EXPECT_NEAR(hear(0.2) / full, 0.4, 0.03);
    EXPECT_FLOAT_EQ(al->voiceGain(music), 0.4f);
    al->setListenerVolume(0.0f); // the sound switch still mutes it all
    settle();
    hear(0.2);
    EXPECT_TRUE(silent());
    al->setListenerVolume(1.0f);
    al->stop(music);
    const int effect = al->play(clip, 1.0f, true);
    settle();
    hear(0.2);
    EXPECT_TRUE(silent()) << "a new effect at the effects volume 0";
    al->setGroupVolume(SoundGroup::Effects, 1.0f);
    settle();
    EXPECT_NEAR(hear(0.2) / full, 1.0, 0.03);
    al->stop(effect);
}

TEST_F(OpenAlLoopback, PauseHoldsEveryVoiceAndResumeCarriesOn) {
    const int shot = al->play(clip, 1.0f, false);
    const int loop = al->play(clip, 1.0f, true);
    hear(0.1);
    al->setPaused(true);
    const int late = al->play(clip, 1.0f, false); // started while paused: waits too
    hear(0.5);
    EXPECT_TRUE(silent());
    for (int v : {shot, loop, late}) EXPECT_TRUE(al->isPlaying(v)) << v;
    al->setPaused(false);
    EXPECT_GT(hear(0.05), 0.05);
    al->update(0.0f);
    EXPECT_NEAR(al->playbackTime(shot), 0.15, 0.02);
    hear(0.15);
    EXPECT_FALSE(al->isPlaying(shot));
    EXPECT_TRUE(al->isPlaying(late));
    EXPECT_TRUE(al->isPlaying(loop));
}

TEST_F(OpenAlLoopback, TakesOverTheNullBackEndsVoicesWhereTheyWere) {
    AudioSystem null;
    null.setListenerVolume(0.25f);
    const int v = null.play(clip, 1.0f, false);
    null.update(0.2f);
    al->takeOver(null);
    EXPECT_EQ(al->listenerVolume(), 0.25f);
    EXPECT_TRUE(al->isPlaying(v));
    EXPECT_GT(hear(0.03), 0.01); // the last 0.05 s of it
    hear(0.05);
    EXPECT_FALSE(al->isPlaying(v));
}

TEST_F(OpenAlLoopback, OneBufferPerClipReleasedOnceTheClipIsGone) {
    for (int i = 0; i < 3; ++i) al->play(clip, 1.0f, false);
    EXPECT_EQ(al->buffersHeld(), 1);
    hear(0.3);
    al->update(0.0f);
    clip.reset();
    al->play(audiotest::tone(0.1f), 1.0f, false);
    EXPECT_EQ(al->buffersHeld(), 1);
    // Stereo and many-channel clips play too (the latter folded to mono).
    al->play(audiotest::tone(0.1f, 22050, 441.0f, 0.5f, 2), 1.0f, false);
    al->play(audiotest::tone(0.1f, 22050, 441.0f, 0.5f, 6), 1.0f, false);
    EXPECT_EQ(al->buffersHeld(), 3);
    EXPECT_GT(hear(0.05), 0.05);
}

// The device holds the sound once it has it: the decoded samples are let go, the clip keeps
// its length, and it plays again (and loops) from the device's copy.
TEST_F(OpenAlLoopback, AClipsSamplesAreLetGoOnceTheDeviceHoldsThem) {
    al->setReleaseDecoded(true);
    const float length = clip->length();
    const int v = al->play(clip, 1.0f, false);
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_TRUE(clip->released());
    EXPECT_FLOAT_EQ(clip->length(), length);
    EXPECT_GT(hear(0.2), 0.05);
    hear(0.1);
    al->update(0.0f);
    EXPECT_FALSE(al->isPlaying(v));
    const int again = al->play(clip, 1.0f, true);
    EXPECT_GT(hear(0.5), 0.05) << "played again from the device's copy";
    EXPECT_TRUE(al->isPlaying(again));
    EXPECT_EQ(al->buffersHeld(), 1);
}

// The music streams: a few short buffers on its source, refilled at each update, the loop
// wrapped in the decoder. What the device plays across the loop point is the sound's end
// and then its start again, sample for sample (at the mix's constant pan gain), and it plays
// on, not the held clip's buffer (there is none).
TEST_F(OpenAlLoopback, StreamedMusicLoopsWithoutASeamAndKeepsNoWholeBuffer) {
    ContentStore content;
    content.setBase(testing_support::gameContent());
    std::string error;
    auto bytes = content.bytes("Sounds/ride_music.ogg");
    ASSERT_TRUE(bytes);
    auto whole = decodeSound(*bytes, "whole", error);
    ASSERT_TRUE(whole) << error;
    auto music = al->loadClip(content, "Sounds/ride_music.ogg", error);
    ASSERT_TRUE(music) << error;
    ASSERT_TRUE(music->streamed());
    ASSERT_EQ(music->sampleRate, mixRate) << "so the mix holds the samples as they are";

    // Half a second before the loop point, as a voice taken over from the null back end is.
    AudioSystem null;
    const int v = null.play(music, 1.0f, true, SoundGroup::Music);
    null.update(music->length() - 0.5f);
    al->takeOver(null);
    EXPECT_EQ(al->streamsPlaying(), 1);
    EXPECT_EQ(al->buffersHeld(), 0) << "no whole buffer for a streamed clip";
    const size_t n = whole->samples.size(), start = n - static_cast<size_t>(mixRate) / 2;
    // Two seconds in frames of about 1/60 s, the update after each, as the game's loop does.
    const int frame = mixRate / 60, frames = 120;
    std::vector<float> left(static_cast<size_t>(frame * frames)), out(static_cast<size_t>(frame) * 2);
    for (int f = 0; f < frames; ++f) {
        al->render(out.data(), frame);
        for (int i = 0; i < frame; ++i) left[static_cast<size_t>(f * frame + i)] = out[static_cast<size_t>(2 * i)];
        al->update(static_cast<float>(frame) / mixRate);
    }
    auto expected = [&](size_t i) { return whole->samples[(start + i) % n] / 32768.0; };
    // The pan gain, from a stretch after the start's ramp.
    double num = 0, den = 0;
    for (size_t i = 2000; i < 12000; ++i) num += left[i] * expected(i), den += expected(i) * expected(i);
    const double gain = num / den;
    ASSERT_GT(gain, 0.3);
    double worst = 0, energy = 0;
    size_t worstAt = 0;
    for (size_t i = 2000; i < left.size(); ++i) {
        const double e = std::abs(left[i] - gain * expected(i));
        if (e > worst) worst = e, worstAt = i;
        energy += left[i] * left[i];
    }
    EXPECT_LT(worst, 1e-3) << "the mix leaves the sound at frame " << worstAt << " (the loop point is at "
                           << mixRate / 2 << ")";
    EXPECT_GT(std::sqrt(energy / static_cast<double>(left.size())), 0.02) << "heard across the loop point";
    EXPECT_TRUE(al->isPlaying(v));
    EXPECT_NEAR(al->playbackTime(v), 1.5, 0.02) << "the time went round the loop";
}

// A long frame (a scene being built) can outlast the queued buffers: the stream runs dry,
// stays a playing voice, and carries on where it was at the next update. A one-shot stream
// ends with its sound and gives its source back.
TEST_F(OpenAlLoopback, AStreamThatRanDryCarriesOnAndAOneShotStreamEnds) {
    ContentStore content;
    content.setBase(testing_support::gameContent());
    std::string error;
    auto music = al->loadClip(content, "Sounds/menu_music.ogg", error);
    ASSERT_TRUE(music && music->streamed()) << error;
    const int v = al->play(music, 1.0f, true, SoundGroup::Music);
    hear(3.0); // no update: 2 s were queued
    EXPECT_EQ(hear(0.1), 0.0) << "ran dry";
    EXPECT_TRUE(al->isPlaying(v));
    al->update(3.1f);
    EXPECT_GT(hear(0.2), 0.02) << "plays on";
    al->update(0.2f);
    EXPECT_NEAR(al->playbackTime(v), 2.2, 0.05) << "from where it ran dry";
    al->stop(v);
    EXPECT_EQ(al->streamsPlaying(), 0);

    AudioSystem null;
    const int shot = null.play(music, 1.0f, false, SoundGroup::Music);
    null.update(music->length() - 0.3f);
    al->takeOver(null);
    EXPECT_GT(hear(0.2), 0.001);
    al->update(0.2f);
    EXPECT_TRUE(al->isPlaying(shot));
    hear(0.2);
    al->update(0.2f);
    EXPECT_FALSE(al->isPlaying(shot));
    EXPECT_EQ(al->activeVoices(), 0);
    EXPECT_EQ(al->streamsPlaying(), 0);
    EXPECT_EQ(hear(0.1), 0.0);
}

TEST_F(OpenAlLoopback, TheMixIsTheSameEveryTime) {
    auto run = [&](OpenAlAudioSystem& a) {
        a.play(clip, 0.7f, true);
        a.play(audiotest::tone(0.1f, 22050, 900.0f), 1.0f, false);
        std::vector<float> out(2 * 8000);
        a.render(out.data(), 8000);
        return out;
    };
    std::string error;
    auto other = OpenAlAudioSystem::openLoopback(mixRate, error);
    ASSERT_TRUE(other) << error;
    EXPECT_EQ(run(*al), run(*other));
}

// In a child process, so that OpenAL reads the driver list afresh.
TEST(DeviceAudio, WithNoSoundDeviceTheGamePlaysOnSilently) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    const std::string before = drivers ? drivers : "";
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, not a fork
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    EXPECT_EXIT(
        {
            std::string note;
            auto audio = createDeviceAudio(&note);
            const int v = audio->play(audiotest::tone(0.1f), 1.0f, false);
            audio->update(0.2f);
            const bool silentNullBackEnd = !dynamic_cast<OpenAlAudioSystem*>(audio.get()) && !note.empty() &&
                                           v != 0 && !audio->isPlaying(v);
            std::exit(silentNullBackEnd ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    setenv("ALSOFT_DRIVERS", "null", 1);
    EXPECT_EXIT(
        {
            auto audio = createDeviceAudio();
            std::exit(dynamic_cast<OpenAlAudioSystem*>(audio.get()) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    if (drivers)
        setenv("ALSOFT_DRIVERS", before.c_str(), 1);
    else
        unsetenv("ALSOFT_DRIVERS");
    GTEST_FLAG_SET(death_test_style, style);
}

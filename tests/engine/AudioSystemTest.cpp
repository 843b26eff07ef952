// The null back end: no device, but the same state a player's sound would have.
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "engine/audio/AudioSystem.h"

using namespace engine;

TEST(NullAudio, AOneShotPlaysUntilItsClipEnds) {
    AudioSystem audio;
    const int v = audio.play(audiotest::tone(0.5f), 1.0f, false);
    // Zero is the id that stands for no voice, so a real one must differ from it.
    ASSERT_NE(v, 0);
    EXPECT_TRUE(audio.isPlaying(v));
    audio.update(0.3f);
    EXPECT_TRUE(audio.isPlaying(v));
    EXPECT_NEAR(audio.playbackTime(v), 0.3f, 1e-6f);
    // 0.3 + 0.25 = 0.55 s is past the 0.5 s clip; a voice that has ended reports time zero, not
    // its final position.
    audio.update(0.25f);
    EXPECT_FALSE(audio.isPlaying(v));
    EXPECT_EQ(audio.activeVoices(), 0);
    EXPECT_EQ(audio.playbackTime(v), 0.0f);
}

TEST(NullAudio, ALoopWrapsAndKeepsPlayingUntilStopped) {
    AudioSystem audio;
    const int v = audio.play(audiotest::tone(0.5f), 1.0f, true);
    for (int i = 0; i < 7; ++i) audio.update(0.3f); // 2.1 s on a 0.5 s clip
    EXPECT_TRUE(audio.isPlaying(v));
    // Four whole passes take 2.0 s of the 2.1 s. The tolerance is wider than elsewhere because
    // seven float steps add up their rounding.
    EXPECT_NEAR(audio.playbackTime(v), 0.1f, 1e-4f);
    // Loop switched off mid-clip: it finishes the pass it is in, then ends.
    audio.setLoop(v, false);
    // From 0.1 s this reaches 0.4 s, still inside the pass; the next 0.2 s crosses the end at 0.5
    // s.
    audio.update(0.3f);
    EXPECT_TRUE(audio.isPlaying(v));
    audio.update(0.2f);
    EXPECT_FALSE(audio.isPlaying(v));

    const int w = audio.play(audiotest::tone(0.5f), 1.0f, true);
    audio.stop(w);
    EXPECT_FALSE(audio.isPlaying(w));
    audio.stop(w); // twice, and a voice that never was, are harmless
    audio.stop(12345);
}

TEST(NullAudio, PausedVoicesHoldWhereTheyAre) {
    AudioSystem audio;
    const int v = audio.play(audiotest::tone(0.5f), 1.0f, false);
    audio.update(0.2f);
    audio.setPaused(true);
    audio.update(1.0f);
    EXPECT_TRUE(audio.isPlaying(v));
    EXPECT_NEAR(audio.playbackTime(v), 0.2f, 1e-6f);
    // Started while paused: waits too.
    const int w = audio.play(audiotest::tone(0.1f), 1.0f, false);
    audio.update(1.0f);
    EXPECT_TRUE(audio.isPlaying(w));
    audio.setPaused(false);
    // The first voice resumes from 0.2 s and reaches 0.4 s of 0.5 s, while the second uses up its
    // whole 0.1 s.
    audio.update(0.2f);
    EXPECT_TRUE(audio.isPlaying(v));
    EXPECT_FALSE(audio.isPlaying(w));
}

TEST(NullAudio, NoClipIsNoVoiceAndAnEmptyClipEndsAtOnce) {
    AudioSystem audio;
    EXPECT_EQ(audio.play(nullptr, 1.0f, true), 0);
    EXPECT_FALSE(audio.isPlaying(0));
    // Unlike a null clip, a clip without samples does get a voice. It has no length to wrap
    // around, so the first update must end it even though it loops.
    const int v = audio.play(std::make_shared<AudioClip>(), 1.0f, true);
    EXPECT_TRUE(audio.isPlaying(v));
    audio.update(0.01f);
    EXPECT_FALSE(audio.isPlaying(v));
}

TEST(NullAudio, TheListenerVolumeIsClampedToZeroToOne) {
    AudioSystem audio;
    EXPECT_EQ(audio.listenerVolume(), 1.0f);
    // The first element spells out std::pair to fix the list's type; the bare braces after it
    // convert to that type.
    for (auto [in, out] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}}) {
        audio.setListenerVolume(in);
        EXPECT_EQ(audio.listenerVolume(), out) << in;
    }
}

TEST(NullAudio, ANewBackEndTakesOverVoicesVolumeAndClips) {
    AudioSystem before;
    // Zero differs from the default of 1, so the check below fails if the volume is not carried
    // over.
    before.setListenerVolume(0.0f);
    const int music = before.play(audiotest::tone(1.0f), 0.7f, true);
    const int shot = before.play(audiotest::tone(0.5f), 1.0f, false);
    before.update(0.3f);

    AudioSystem after;
    after.takeOver(before);
    EXPECT_EQ(after.listenerVolume(), 0.0f);
    EXPECT_TRUE(after.isPlaying(music));
    EXPECT_NEAR(after.playbackTime(music), 0.3f, 1e-6f);
    // The shot was 0.3 s in, so this takes it to 0.6 s, past its 0.5 s; had it restarted, it would
    // still be playing.
    after.update(0.3f);
    EXPECT_FALSE(after.isPlaying(shot)); // it ends where it would have
    EXPECT_TRUE(after.isPlaying(music));
    // New ids must not collide with those carried over, or a caller holding an old id would
    // control the wrong voice.
    const int next = after.play(audiotest::tone(0.5f), 1.0f, false);
    EXPECT_NE(next, music);
    EXPECT_NE(next, shot);
}

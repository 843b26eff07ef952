// Sound sources as content places them: clips by path, play on awake, one-shots, volume,
// and what happens to their voices when objects switch off or go.
#include <gtest/gtest.h>

#include <map>

#include "AudioTestClips.h"
#include "EngineTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// A back end that remembers what a device would have been told.
class RecordingAudio : public AudioSystem {
public:
    // Keyed by voice id and never erased, so a voice's last volume can still be read after it ends
    // and iterators into the map stay valid.
    std::map<int, float> volumeOf;
    // Seconds into the clip at the moment a voice was announced; above zero for one taken over
    // mid-play.
    std::map<int, float> startedAt;

private:
    void voiceStarted(int id, Voice& v) override {
        volumeOf[id] = v.volume;
        startedAt[id] = v.time;
        current_[&v] = id;
    }
    void voiceChanged(Voice& v) override { volumeOf[current_[&v]] = v.volume; }
    void voiceEnded(int id, Voice& v) override { current_.erase(&v); }
    // Finds the id from the voice's address, because voiceChanged is not given one. The entry goes
    // when the voice ends, so a later voice at the same address cannot be mistaken for it.
    std::map<const Voice*, int> current_;
};

// Builds the string from a range rather than a C string, because WAV data contains zero bytes that
// would cut it short.
std::string bytesOf(const AudioClip& c) {
    const auto b = audiotest::wavBytes(c);
    return std::string(b.begin(), b.end());
}

class AudioSources : public ::testing::Test {
protected:
    // Scene 0 holds a looping source that starts by itself and a second one that stays silent
    // until a test triggers it. The frame counts in the tests are chosen against the clip lengths
    // written here, 1 s and 0.25 s.
    void SetUp() override {
        dir.write("Sounds/loop.wav", bytesOf(*audiotest::tone(1.0f)));
        dir.write("Sounds/beep.wav", bytesOf(*audiotest::tone(0.25f)));
        dir.write("Scenes/0.json", R"({"objects": [
            {"name": "Music", "components": [{"type": "AudioSource", "clip": "Sounds/loop.wav",
                                              "loop": true, "playOnAwake": true, "volume": 0.5}]},
            {"name": "Button", "components": [{"type": "AudioSource", "clip": "Sounds/beep.wav"}]}]})");
        engine.content().setBase(dir.path());
    }
    // Dereferences without a check: the scene must be open and the name must belong to an object
    // that has a source.
    AudioSource& source(const char* name) { return *engine.scene().find(name)->getComponent<AudioSource>(); }
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    TempDir dir;
    Engine engine;
};

} // namespace

TEST_F(AudioSources, MusicPlaysOnAwakeAndFallsSilentWithItsObject) {
    engine.openScene(0);
    frames(30); // 1.5 s: past the loop's length
    AudioSource& music = source("Music");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(source("Button").isPlaying());
    EXPECT_EQ(engine.audio().activeVoices(), 1);

    Object& holder = *engine.scene().find("Music");
    holder.setActive(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(engine.audio().activeVoices(), 0);
    // No play() call follows: switching the object back on must be enough to start a play-on-awake
    // source again.
    holder.setActive(true);
    EXPECT_TRUE(music.isPlaying());

    // Silence is checked one frame after the destroy call, and neither holder nor music is used
    // from here on.
    engine.scene().destroy(holder);
    frames(1);
    EXPECT_EQ(engine.audio().activeVoices(), 0);
}

TEST_F(AudioSources, SoundRunsOnRealTimeSoAMenuAtTimeScaleZeroStillHearsItsClipEnd) {
    engine.openScene(0);
    AudioSource& button = source("Button");
    button.play();
    // Scaled time now stands still, so the clip can end only if audio advances by the unscaled
    // frame time; six frames make 0.3 s.
    engine.time().timeScale = 0.0f;
    frames(4); // 0.2 s of a 0.25 s clip
    EXPECT_TRUE(button.isPlaying());
    frames(2);
    EXPECT_FALSE(button.isPlaying());
}

TEST_F(AudioSources, OneShotsCountAsPlayingAndFollowTheSourceVolume) {
    auto rec = std::make_unique<RecordingAudio>();
    // The engine takes ownership on the next line, and this reference keeps the recorder
    // reachable. It is installed before the scene opens so that it also sees the music start.
    RecordingAudio& audio = *rec;
    engine.setAudio(std::move(rec));
    engine.openScene(0);
    AudioSource& button = source("Button");
    std::string error;
    auto beep = engine.audio().loadClip(engine.content(), "Sounds/beep.wav", error);
    ASSERT_TRUE(beep) << error;
    EXPECT_EQ(beep, button.clip); // one clip per path

    button.setVolume(0.8f);
    button.playOneShot(beep, 0.5f);
    button.playOneShot(beep, 1.0f);
    EXPECT_TRUE(button.isPlaying());
    ASSERT_EQ(audio.volumeOf.size(), 3u); // the music, and two shots
    // The map is ordered by id and the music started first, so the shots are its second and third
    // entries. A shot sounds at the source's volume times its own: 0.8 * 0.5 = 0.4 and 0.8 * 1.0 =
    // 0.8.
    auto shot = std::next(audio.volumeOf.begin());
    EXPECT_NEAR(shot->second, 0.4f, 1e-6f);
    EXPECT_NEAR(std::next(shot)->second, 0.8f, 1e-6f);

    button.setVolume(2.0f); // clamped to 1, scales every shot still sounding
    EXPECT_EQ(button.volume(), 1.0f);
    EXPECT_NEAR(shot->second, 0.5f, 1e-6f);
    EXPECT_NEAR(std::next(shot)->second, 1.0f, 1e-6f);

    frames(6);
    EXPECT_FALSE(button.isPlaying());
    EXPECT_TRUE(source("Music").isPlaying());
}

TEST_F(AudioSources, ADeviceSwappedInMidSceneCarriesOnWhatIsPlaying) {
    engine.openScene(0);
    frames(6);
    auto rec = std::make_unique<RecordingAudio>();
    RecordingAudio& audio = *rec;
    engine.setAudio(std::move(rec));
    ASSERT_EQ(audio.startedAt.size(), 1u);
    // Six frames of 0.05 s put the music at 0.3 s, and the new back end must be told to start
    // there rather than at zero.
    EXPECT_NEAR(audio.startedAt.begin()->second, 0.3f, 1e-4f);
    EXPECT_NEAR(audio.volumeOf.begin()->second, 0.5f, 1e-6f);
    AudioSource& music = source("Music");
    EXPECT_TRUE(music.isPlaying());
    // The old back end started this voice, so stopping it here shows that the source's hold on it
    // survives the swap.
    music.stop();
    EXPECT_EQ(engine.audio().activeVoices(), 0);
}

TEST_F(AudioSources, ABadClipIsRefusedNamingTheFileAndField) {
    struct Case {
        // Raw JSON for the field, quotes included, so that a case can also supply a bare number.
        const char* clip;
        const char* message;
    };
    dir.write("Sounds/notes.wav", "these are not samples");
    dir.write("Sounds/broken.ogg", "OggS and then no Vorbis stream at all");
    const Case cases[] = {{"\"Sounds/none.wav\"", "no sound file \"Sounds/none.wav\""},
                          {"\"Sounds/notes.wav\"", "neither an Ogg Vorbis nor a WAV file"},
                          {"\"Sounds/broken.ogg\"", "not a readable Ogg Vorbis file"},
                          {"7", "expected the path of a sound file"}};
    int index = 1; // a scene file per case: content files are read once
    for (const Case& k : cases) {
        const std::string file = "Scenes/" + std::to_string(index) + ".json";
        dir.write(file, std::string(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": )") +
                            k.clip + "}]}]}");
        try {
            // The increment happens before the call runs, so the next case gets its own file even
            // though this one throws.
            engine.openScene(index++);
            ADD_FAILURE() << k.clip << " was accepted";
        } catch (const ContentError& e) {
            // The message has to name the scene file, the field and the cause, so that whoever
            // edits the content can find the entry.
            const std::string what = e.what();
            EXPECT_NE(what.find(file), std::string::npos) << what;
            EXPECT_NE(what.find("clip"), std::string::npos) << what;
            EXPECT_NE(what.find(k.message), std::string::npos) << what;
        }
    }
}

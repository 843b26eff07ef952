#pragma once
// A replay: a ride as its input. The header says what the ride started from (level, bike,
// upgrades, mode, the game's version, the frame clock, the shared state, the saved settings,
// the input held at the start) and how it went (frames, finish); the body is the ride's
// timed actions in the runner's script language, one a line.
//
//   pedalrush replay 1
//   version 0.1.0
//   level 3
//   ...
//   actions
//   0.016666 set Constants.accel true
//
// docs/replays.md has every line.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace game {

// A file that is not a replay, or a damaged one: the message names the file and the line.
struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A replay of another version of the game: it would not ride the same.
struct ReplayVersionError : ReplayError {
    using ReplayError::ReplayError;
};

struct ReplayFinish {
    long frame = 0;      // frames of the ride up to and with the one that decided the clear
    double seconds = 0;  // game time of the ride then
    engine::Vec3 position{0.0f};
};

struct ReplaySetting {
    std::string key;
    bool isFloat = false;
    int i = 0;
    float f = 0.0f;
};

// A best time in force when the ride began (the HUD's splits compare against it).
struct ReplayBestTime {
    int mode = 0, level = 0;
    float seconds = 0;
    std::vector<float> splits;
};

struct Replay {
    static constexpr int formatVersion = 1;

    std::string version;
    int level = 1;
    int bike = 1;         // the bike's number, as in Bikes/bikeN
    int mode = 0;         // "Mode" of the settings store
    float speedUpgrade = 0.0f, brakeUpgrade = 0.0f;
    int screenWidth = 1280, screenHeight = 720;
    // How the ride's scene came: opened at launch (before a frame), or swapped in by a scene
    // load in step 2 of a frame, whose first steps belonged to the scene before.
    bool loadedFromScene = false;
    // The frame clock: a fixed rate (a headless ride), or each frame's time in ticks of
    // 1/ticksPerSecond s (a window's ride, whose frames come as the machine manages).
    double fps = 60.0;
    int ticksPerSecond = 0; // 0: the fixed rate
    std::vector<int> frameTicks;
    long frames = 0;
    std::optional<ReplayFinish> finish;
    engine::Vec3 endPosition{0.0f};
    bool hasEnd = false;

    // The clocks at the start: game, real and fixed time, frame count, time scale, and the
    // frame's scaled and real time (a ride that begins in a scene load begins inside a frame).
    double gameTime = 0, realTime = 0, fixedTime = 0;
    long frameCount = 0;
    float timeScale = 1.0f;
    float deltaTime = 0.0f, unscaledDeltaTime = 0.0f;
    std::vector<ReplaySetting> settings;
    std::vector<ReplayBestTime> bestTimes;
    std::vector<std::pair<std::string, std::string>> constants; // name, value as written
    std::vector<std::string> held;                              // "key 119", "pad axis leftx 0.5", ...

    // The body, with blank lines in place of the header so script errors name the file's line.
    std::string actions;

    // Seconds of frame `i` (from 0).
    double frameSeconds(long i) const;
    double seconds() const; // all frames
};

// Throws ReplayVersionError for another version's replay, ReplayError for anything else.
Replay parseReplay(const std::string& text, const std::string& file);
Replay loadReplay(const std::string& file);
std::string writeReplayHeader(const Replay& r); // every line up to and with "actions"

// Floats as C hex floats, so what is read back is the same number to the bit.
std::string exactFloat(double v);

} // namespace game

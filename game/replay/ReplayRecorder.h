#pragma once
// Records a ride as a replay while it is ridden: the state it starts from when it begins, then
// every input event and every scripted action as a timed action, each frame's clock, how the
// ride went (the frame that decided a clear) and the ghost track of the bike.
//
// Everything a ride can need is reserved when recording begins: a steady frame appends to
// what is there and allocates nothing. A ride longer than the room reserved (hours in a
// menu) keeps its first part.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/replay/GhostTrack.h"
#include "game/replay/Replay.h"

namespace engine { class Engine; }

namespace game {

class playercontrol;

// A ride as recorded: its header, the whole file's text and where its bike went.
struct RecordedRide {
    Replay replay;
    std::string text;
    GhostTrack track;
};

class ReplayRecorder : public engine::InputObserver {
public:
    static constexpr size_t bodyCapacity = 1 << 20;   // bytes of actions
    static constexpr size_t clockCapacity = 1 << 18;  // frames of a window's clock
    static constexpr size_t trackCapacity = 1 << 14;  // ghost samples (27 minutes)

    ReplayRecorder();
    ~ReplayRecorder() override;

    // The ride's scene is about to open with the state as it is now: before a frame (at
    // launch), or `loaded`, inside the frame whose step 2 swaps it in (Engine::onSceneSwap),
    // when that frame's clocks and input are already in; frameBegin follows at once. Frames come at the fixed rate `fps`, or, with
    // `ticksPerSecond` > 0, take the times given to frameBegin, whole ticks of 1/ticksPerSecond s.
    void begin(engine::Engine& engine, bool loaded, double fps, int ticksPerSecond = 0);
    bool recording() const { return engine_ != nullptr; }
    // Around each frame of the ride: before its clocks advance, and after it has run.
    void frameBegin(double realDt);
    void frameEnd();
    // A scripted action that is not an input event (set, call, pref), as its words.
    void note(const std::vector<std::string>& words);
    // Stops, and gives the replay (header and body) and the ride's track.
    using Result = RecordedRide;
    Result end();

    long frames() const { return frames_; }
    const std::optional<ReplayFinish>& finish() const { return finish_; }
    engine::Vec3 playerPosition() const;

    // InputObserver.
    void touchEvent(int fingerId, engine::TouchPhase phase, engine::Vec2 position) override;
    void pointerMove(engine::Vec2 position) override;
    void pointerButton(int button, bool down, engine::Vec2 position) override;
    void keyEvent(int keyCode, bool down) override;
    void gamepadButton(engine::GamepadButton b, bool down) override;
    void gamepadAxis(engine::GamepadAxis a, float value) override;
    void gamepadConnected(bool on) override;
    void releaseAll() override;

private:
    // One action at this frame's time; dropped (and the body closed) when it would not fit.
    void action(const char* format, ...);
    int writeTime(char* buf, size_t size) const;
    void snapshot(engine::Engine& engine, bool loaded, double fps, int ticksPerSecond);

    engine::Engine* engine_ = nullptr;
    Replay header_;
    std::string body_;
    std::vector<int> clock_;
    GhostTrack track_;
    bool full_ = false;
    bool fixedClock_ = true;
    double frameDt_ = 0;
    double rideTime_ = 0;  // real seconds of the ride's frames so far, as the script counts them
    double lastFrameTime_ = -1; // the previous frame's rideTime_
    double gameStart_ = 0; // game time when the ride began
    long frames_ = 0;
    std::optional<ReplayFinish> finish_;
    engine::Handle<engine::Object> player_;
    engine::Handle<playercontrol> course_;
};

// Puts the engine where a replay's ride began, as the recorder found it: the saved settings
// (in a store in memory, so that playing a clear pays nothing into the player's own), the
// shared game state, the screen size, the clocks and the input held. The ride's scene is
// opened after this. False, with the reason, for a header that cannot be applied.
bool restoreRideStart(engine::Engine& engine, const Replay& replay, std::string& error);

// The names the script's "pad" action uses for the controller's buttons and axes.
const char* gamepadButtonName(engine::GamepadButton b);
bool gamepadButtonFromName(const std::string& name, engine::GamepadButton& b);
bool gamepadAxisFromName(const std::string& name, engine::GamepadAxis& a);

// The shared game state's fields as the replay header writes them (floats exact), and back.
std::string constantValueText(const char* name);
bool applyConstantValue(const std::string& name, const std::string& value, std::string& error);

} // namespace game

#pragma once
// One run of the game, shared by the headless runner and the window: sets up content,
// settings, log and script from the command line, opens the first scene, and runs frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "Options.h"
#include "Script.h"
#include "engine/runtime/Engine.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayRecorder.h"

namespace app {

class Session {
public:
    explicit Session(const Options& options);
    ~Session();

    // Everything that can be refused is refused here, before any frame: a message and 2.
    int prepare();
    engine::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }

    // One frame of `realDt` seconds: clocks, the window's events (when there is a window),
    // the script's due actions, then the frame.
    void frame(double realDt, const std::function<void()>& feedEvents = {});
    // The time the next frame is given: the replay's own clock when one plays, a window's
    // measured time in whole clock ticks (so that its ride can be recorded exactly),
    // otherwise `measured` as it is.
    double frameTime(double measured);
    bool finished() const;
    // At exit: the state dump (when asked for). Returns the exit status.
    int finish();

private:
    int prepareReplay();
    // The ride being recorded has ended (its scene goes, or the run ends): keep it.
    void keepRide();
    // A window's frames take whole ticks of a quarter of a nominal frame: a steady window
    // gives the same count every frame, which the replay keeps in a few bytes.
    int clockTicks() const { return options_.headless ? 0 : std::max(1, static_cast<int>(std::lround(4 * options_.fps))); }

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::optional<Script> script_;
    std::FILE* logFile_ = nullptr;
    long frames_ = 0;
    double loopTime_ = 0.0;
    // Every ride records itself; a replay being played records too (for its summary), but
    // keeps nothing.
    std::unique_ptr<game::ReplayRecorder> recorder_;
    std::optional<game::Replay> replay_;
    long replayFrame_ = 0;
    double tickCarry_ = 0.0;
    double frameDt_ = 0.0;       // the time given to the frame being run
    bool resumeInSwap_ = false;  // the replay's first frame goes on from a scene swap
};

// A replay plays at the screen size it was recorded at (the interface's buttons are where
// they were): a window or picture for it takes that size.
void adoptReplayScreen(Options& options);

int runHeadless(const Options& options);
// The window loop lives with the platform layer (WindowLoop.cpp).
int runWindowed(const Options& options);
// The browser page's frames (BrowserLoop.cpp, only in the WebAssembly build): returns at once,
// the browser runs the frames.
int runBrowser(const Options& options);
// Offscreen drawing for --screenshot in headless runs (Screenshot.cpp).
bool attachOffscreenRenderer(engine::Engine& engine, const Options& options, std::string& error);
bool writeScreenshot(engine::Engine& engine, const std::string& file, std::string& error);

} // namespace app

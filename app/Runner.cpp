/*
 * Carries one run of the game from its options to its exit status. A session builds the engine,
 * prepares content, logs, saved settings and the first scene, and is then driven by a loop that
 * asks for a frame's length, runs the frame and tests for the end; a last step writes the picture
 * and state asked for. Preparing must succeed before the first frame. Live rides and replays share
 * the frame code: a replay supplies its own frame lengths and actions, while a live ride is
 * recorded and kept when it ends.
 */
#include "Runner.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "Product.h"
#include "Reports.h"
#include "StateDump.h"
#include "engine/core/Translation.h"
#include "engine/platform/BrowserSaves.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SettingsStore.h"
#include "game/ads/AdSettings.h"
#include "game/state/DesktopPrefs.h"
#include "game/replay/ReplayFolder.h"
#include "game/state/Constants.h"

namespace app {

namespace {
// Status 2 marks a start refused for its options or content; prepare() passes it up, and the run
// stops before its first frame.
int refuse(const std::string& message) { return fatal(message, 2); }
} // namespace

Session::Session(const Options& options) : options_(options) {
    engine::EngineOptions eo;
    eo.headless = options.headless;
    eo.screenWidth = options.width;
    eo.screenHeight = options.height;
    eo.programName = product::programName;
    eo.installedContent = product::installedContent;
#ifdef __EMSCRIPTEN__
    eo.contentFolder = product::browserContent;
#endif
    eo.versionText = product::engineVersion;
    engine_ = std::make_unique<engine::Engine>(eo);
}

Session::~Session() {
    // The recorder lets go of the engine's input as it goes: before the engine.
    recorder_.reset();
    // The log file is closed after the engine is gone, because the engine's log holds a sink that
    // writes to it. stdout is not the session's to close.
    engine_.reset();
    if (logFile_ && logFile_ != stdout) std::fclose(logFile_);
}

// Returns 0 when the first frame may run. The overlays go on first, so the checks after them, such
// as the one for the bike's template, also find what a --content folder adds.
int Session::prepare() {
    namespace fs = std::filesystem;
    engine::Engine& e = *engine_;
    for (const std::string& dir : options_.contentDirs) {
        std::error_code ec;
        // With the error_code an unreadable path counts as no folder instead of throwing.
        if (!fs::is_directory(dir, ec)) return refuse("option --content: no folder " + dir);
        e.content().addOverlay(fs::absolute(dir));
    }
    if (!fs::is_directory(e.content().roots().front() / "Scenes"))
        return refuse("the game's content folder " + e.content().roots().front().string() + " has no Scenes");
    if (options_.checkContent)
        if (std::string err = e.validateContent(); !err.empty()) return refuse(err);
    if (std::string err; !game::AdSettings::read(e.content(), err)) return refuse(err);
    if (options_.bike && !e.content().exists("Resources/Bikes/bike" + std::to_string(*options_.bike) + ".json"))
        return refuse("option --bike: there is no bike " + std::to_string(*options_.bike) + " (no template Bikes/bike" +
                      std::to_string(*options_.bike) + ")");
    if (!options_.replay.empty()) {
        try {
            replay_ = game::loadReplay(options_.replay);
            // The replay's actions are read as a script, so frame() plays them through the same
            // runDue path as a --script file.
            script_ = Script::parse(replay_->actions, options_.replay);
        } catch (const std::exception& ex) {
            return refuse(ex.what());
        }
    } else if (!options_.script.empty()) {
        try {
            script_ = Script::load(options_.script);
        } catch (const std::invalid_argument& ex) {
            return refuse(ex.what());
        }
    }
    // Every run keeps its last log lines for a crash report (and a window run its whole log).
    e.log().addSink([](std::string_view line) { logLine(line); });
    if (options_.logFile == "-") {
        logFile_ = stdout;
    } else if (!options_.logFile.empty()) {
        logFile_ = std::fopen(options_.logFile.c_str(), "w");
        if (!logFile_) return refuse("option --log: cannot write " + options_.logFile);
    }
    // The flush after each line keeps the file complete up to a crash, when buffered text would be
    // lost.
    if (logFile_)
        e.log().addSink([f = logFile_](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), f);
            std::fputc('\n', f);
            std::fflush(f);
        });
    if (!options_.screenshot.empty()) {
        std::string err;
        // A headless run has no window to draw in, so its renderer is attached here, before a
        // scene opens.
        if (options_.headless && !attachOffscreenRenderer(e, options_, err)) return refuse("option --screenshot: " + err);
    }

    if (replay_) {
        // A replay keeps no preferences of its own: it shows the system's language.
        game::prefs::applyLanguage(e);
        // Returns before the player's settings store and preferences are opened below.
        return prepareReplay();
    }
    auto store = engine::SettingsStore::open(options_.dataDir.empty() ? defaultDataDir() : options_.dataDir);
    for (const std::string& n : store->notices()) warn(n);
    e.setSettings(std::move(store));
    auto prefs = engine::Preferences::open(configDirFor(options_));
    for (const std::string& n : prefs->notices()) std::fprintf(stderr, "pedalrush: %s\n", n.c_str());
    e.setPreferences(std::move(prefs));
    game::prefs::applyAtLaunch(e);

    // As if chosen in the menus.
    const int scene = options_.scene.value_or(0);
    // `--scene 1` alone rides level 1, while the menu starts with 0 unless --level is given.
    game::Constants::currentlevel = options_.level.value_or(scene == 1 ? 1 : 0);
    // The option counts bikes from 1 and currentcar from 0: `--bike 3` stores 2.
    game::Constants::currentcar = options_.bike ? *options_.bike - 1 : 0;
    game::Constants::scenetoload = scene;
    recorder_ = std::make_unique<game::ReplayRecorder>();
    // The flag says whether the ride began in a scene load; prepareReplay() reads it back from the
    // file to choose how to start.
    if (scene == 1) recorder_->begin(e, false, options_.fps, clockTicks());
    // A ride ends when a scene load takes its scene away, and one begins when it brings one.
    e.onSceneSwap = [this](int index) {
        // The old ride is closed before a new one begins, so going from one ride straight into
        // another keeps both apart.
        if (recorder_->recording()) keepRide();
        if (index != 1) return;
        recorder_->begin(*engine_, true, options_.fps, clockTicks());
        // The swap comes in the middle of a frame, after frame() has made its own frameBegin call,
        // so the new recording is given this frame's length again from frameDt_.
        recorder_->frameBegin(frameDt_);
    };
    try {
        e.openScene(scene);
    } catch (const engine::ContentError& ex) {
        return refuse(ex.what());
    }
    // Content faults can also be collected without a throw; the first one refuses the start.
    if (!e.contentErrors().empty()) return refuse(e.contentErrors().front());
    return 0;
}

// The order matters: window events and due script actions go in after beginFrame and before
// runFrame, so that this frame acts on them, and the recorder's two calls enclose it all.
void Session::frame(double realDt, const std::function<void()>& feedEvents) {
    engine::Engine& e = *engine_;
    frameDt_ = realDt;
    if (recorder_) recorder_->frameBegin(realDt);
    if (resumeInSwap_) {
        // A replayed ride that began in a scene load begins in the middle of that frame: its
        // clocks and input are as they were then, and the frame goes on from the swap.
        resumeInSwap_ = false;
        // No beginFrame, window events or script here, unlike in an ordinary frame.
        e.runFrame();
        recorder_->frameEnd();
        ++frames_;
        loopTime_ += realDt;
        ++replayFrame_;
        return;
    }
    e.beginFrame(static_cast<float>(realDt));
    if (feedEvents) feedEvents();
    if (script_) {
        if (recorder_ && recorder_->recording())
            script_->runDue(loopTime_, e, [&](const ScriptAction& a) {
                const std::string& act = a.words[0];
                // Just these three kinds of action are noted by their words.
                if (act == "set" || act == "call" || act == "pref") recorder_->note(a.words);
            });
        else
            script_->runDue(loopTime_, e);
    }
    e.runFrame();
    if (recorder_) recorder_->frameEnd();
    ++frames_;
    // Advanced after the frame, so runDue sees the time at which the frame starts: 0 in the first
    // one.
    loopTime_ += realDt;
    if (replay_) ++replayFrame_;
    if (frames_ == 1 && !options_.crashTest.empty()) crashOnPurpose(options_.crashTest);
}

// A replay takes its recorded length and ignores `measured`; a headless run uses it unchanged. A
// window run rounds to whole ticks and carries the remainder, so rounding errors do not add up.
// At, say, 1000 ticks a second, two frames of 16.6 ms become 17 ticks (carry -0.4) and then 16
// (carry 0.2). The floor of 0 keeps time from running backwards.
double Session::frameTime(double measured) {
    if (replay_) return replay_->frameSeconds(replayFrame_);
    if (options_.headless) return measured;
    const int tps = clockTicks();
    tickCarry_ += measured * tps;
    const double ticks = std::max(0.0, std::round(tickCarry_));
    tickCarry_ -= ticks;
    return ticks / tps;
}

bool Session::finished() const {
    if (replay_ && replayFrame_ >= replay_->frames) return true;
    if (engine_->quitRequested() || (script_ && script_->quitRequested())) return true;
    // The slack absorbs rounding in the sum: ten frames of 0.1 s add up to just under 1.0, and
    // without it `--seconds 1` would run an eleventh.
    if (options_.seconds) return loopTime_ + 1e-9 >= *options_.seconds;
    return false;
}

int Session::finish() {
    if (!options_.screenshot.empty()) {
        std::string err;
        // A failed screenshot is reported but leaves the exit status at 0.
        if (!writeScreenshot(*engine_, options_.screenshot, err)) std::fprintf(stderr, "pedalrush: %s\n", err.c_str());
    }
    if (options_.dumpState) {
        // Taken before keepRide() below, which ends the recording; after that "ride" would stay
        // null.
        nlohmann::json dump = stateDump(*engine_);
        // How the ride being recorded (or played) went so far: the same for a ride and its replay.
        dump["ride"] = nullptr;
        if (recorder_ && recorder_->recording()) {
            nlohmann::json ride = {{"frames", recorder_->frames()}, {"finish", nullptr}};
            if (const auto& f = recorder_->finish())
                ride["finish"] = {{"frame", f->frame}, {"seconds", f->seconds}, {"position", {f->position.x, f->position.y, f->position.z}}};
            dump["ride"] = ride;
        }
        std::fflush(stdout);
        std::printf("%s\n", dump.dump().c_str());
        std::fflush(stdout);
    }
    // A replay is recorded too, for the dump above, but is not saved again.
    if (recorder_ && recorder_->recording() && !replay_) keepRide();
    return 0;
}

int Session::prepareReplay() {
    engine::Engine& e = *engine_;
    const game::Replay& r = *replay_;
    if (!e.content().exists("Resources/Bikes/bike" + std::to_string(r.bike) + ".json"))
        return refuse(options_.replay + ": there is no bike " + std::to_string(r.bike) + " in this game's content");
    // The state at the ride's start is put back before the scene opens, so the scene is built from
    // it.
    if (std::string error; !game::restoreRideStart(e, r, error)) return refuse(options_.replay + ": " + error);
    recorder_ = std::make_unique<game::ReplayRecorder>();
    // The frame rate and tick rate come from the file, not from this run's options.
    recorder_->begin(e, r.loadedFromScene, r.fps, r.ticksPerSecond);
    try {
        if (r.loadedFromScene) {
            e.openEmptyScene(0);
            // The recorded ride began in the swap frame: the loading screen had been drawn.
            e.loadSceneAsync(1, engine::Engine::LoadSwap::AtNextFrame);
            resumeInSwap_ = true;
        } else {
            e.openScene(1);
        }
    } catch (const engine::ContentError& ex) {
        return refuse(ex.what());
    }
    if (!e.contentErrors().empty()) return refuse(e.contentErrors().front());
    return 0;
}

void Session::keepRide() {
    const std::filesystem::path folder = game::replayFolder(*engine_);
    // Ended even when there is no folder to keep it in, so the recorder is free for the next ride.
    game::ReplayRecorder::Result ride = recorder_->end();
    if (folder.empty()) return;
    if (std::string error; !game::keepRide(folder, ride, error)) std::fprintf(stderr, "pedalrush: %s\n", error.c_str());
    else engine::keepSaves();
}

// Has to run before the Session is built, whose constructor hands width and height to the engine.
// If loading throws a ReplayError, the options stay as they were.
void adoptReplayScreen(Options& options) {
    try {
        const game::Replay r = game::loadReplay(options.replay);
        options.width = r.screenWidth;
        options.height = r.screenHeight;
    } catch (const game::ReplayError&) {
        // Refused with its reason when the session prepares.
    }
}

int runHeadless(const Options& options) {
    Options o = options;
    // A headless run without an end of its own stops after ten seconds; a replay ends with
    // its last frame.
    if (!o.seconds && o.replay.empty()) o.seconds = 10.0;
    Session session(o);
    // A refused start skips finish(), so it leaves no screenshot or state dump.
    if (int rc = session.prepare(); rc != 0) return rc;
    // At the default 60 frames a second, the ten-second limit comes to 600 frames. For a replay,
    // frameTime() puts the recorded lengths in place of dt.
    const double dt = 1.0 / o.fps;
    while (!session.finished()) session.frame(session.frameTime(dt));
    return session.finish();
}

} // namespace app

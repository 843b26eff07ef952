#include "Runner.h"

#include <filesystem>
#include <stdexcept>

#include "StateDump.h"
#include "engine/platform/SettingsStore.h"
#include "game/state/Constants.h"

namespace app {

namespace {
int refuse(const std::string& message) {
    std::fprintf(stderr, "pedalrush: %s\n", message.c_str());
    return 2;
}
} // namespace

Session::Session(const Options& options) : options_(options) {
    engine::EngineOptions eo;
    eo.headless = options.headless;
    eo.screenWidth = options.width;
    eo.screenHeight = options.height;
    engine_ = std::make_unique<engine::Engine>(eo);
}

Session::~Session() {
    engine_.reset();
    if (logFile_ && logFile_ != stdout) std::fclose(logFile_);
}

int Session::prepare() {
    namespace fs = std::filesystem;
    engine::Engine& e = *engine_;
    for (const std::string& dir : options_.contentDirs) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return refuse("option --content: no folder " + dir);
        e.content().addOverlay(fs::absolute(dir));
    }
    if (!fs::is_directory(e.content().roots().front() / "Scenes"))
        return refuse("the game's content folder " + e.content().roots().front().string() + " has no Scenes");
    if (std::string err = e.validateContent(); !err.empty()) return refuse(err);
    if (options_.bike && !e.content().exists("Resources/Bikes/bike" + std::to_string(*options_.bike) + ".json"))
        return refuse("option --bike: there is no bike " + std::to_string(*options_.bike) + " (no template Bikes/bike" +
                      std::to_string(*options_.bike) + ")");
    if (!options_.script.empty()) {
        try {
            script_ = Script::load(options_.script);
        } catch (const std::invalid_argument& ex) {
            return refuse(ex.what());
        }
    }
    if (options_.logFile == "-") {
        logFile_ = stdout;
    } else if (!options_.logFile.empty()) {
        logFile_ = std::fopen(options_.logFile.c_str(), "w");
        if (!logFile_) return refuse("option --log: cannot write " + options_.logFile);
    }
    if (logFile_)
        e.log().addSink([f = logFile_](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), f);
            std::fputc('\n', f);
            std::fflush(f);
        });
    if (!options_.screenshot.empty()) {
        std::string err;
        if (options_.headless && !attachOffscreenRenderer(e, options_, err)) return refuse("option --screenshot: " + err);
    }

    auto store = engine::SettingsStore::open(options_.dataDir.empty() ? defaultDataDir() : options_.dataDir);
    for (const std::string& n : store->notices()) std::fprintf(stderr, "pedalrush: %s\n", n.c_str());
    e.setSettings(std::move(store));

    // As if chosen in the menus.
    const int scene = options_.scene.value_or(0);
    game::Constants::currentlevel = options_.level.value_or(scene == 1 ? 1 : 0);
    game::Constants::currentcar = options_.bike ? *options_.bike - 1 : 0;
    game::Constants::scenetoload = scene;
    try {
        e.openScene(scene);
    } catch (const engine::ContentError& ex) {
        return refuse(ex.what());
    }
    if (!e.contentErrors().empty()) return refuse(e.contentErrors().front());
    return 0;
}

void Session::frame(double realDt, const std::function<void()>& feedEvents) {
    engine::Engine& e = *engine_;
    e.beginFrame(static_cast<float>(realDt));
    if (feedEvents) feedEvents();
    if (script_) script_->runDue(loopTime_, e);
    e.runFrame();
    ++frames_;
    loopTime_ += realDt;
}

bool Session::finished() const {
    if (engine_->quitRequested() || (script_ && script_->quitRequested())) return true;
    if (options_.seconds) return loopTime_ + 1e-9 >= *options_.seconds;
    return false;
}

int Session::finish() {
    if (!options_.screenshot.empty()) {
        std::string err;
        if (!writeScreenshot(*engine_, options_.screenshot, err)) std::fprintf(stderr, "pedalrush: %s\n", err.c_str());
    }
    if (options_.dumpState) {
        std::fflush(stdout);
        std::printf("%s\n", stateDump(*engine_).dump().c_str());
        std::fflush(stdout);
    }
    return 0;
}

int runHeadless(const Options& options) {
    Options o = options;
    // A headless run without an end of its own stops after ten seconds.
    if (!o.seconds) o.seconds = 10.0;
    Session session(o);
    if (int rc = session.prepare(); rc != 0) return rc;
    const double dt = 1.0 / o.fps;
    while (!session.finished()) session.frame(dt);
    return session.finish();
}

} // namespace app

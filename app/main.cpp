// pedalrush: the game in a window, or headless for tests and tuning.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Options.h"
#include "Reports.h"
#include "Runner.h"

int main(int argc, char** argv) {
    app::installCrashReport(argc, argv);
    app::Options options;
    try {
        options = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "pedalrush: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(app::versionText().c_str(), stdout);
        return 0;
    }
    if (!options.replay.empty()) app::adoptReplayScreen(options);
#ifdef __EMSCRIPTEN__
    // In a browser page the canvas shows the game, on a virtual clock too (BrowserLoop.cpp).
    return app::runBrowser(options);
#else
    return options.headless ? app::runHeadless(options) : app::runWindowed(options);
#endif
}

#include "Runner.h"

namespace app {

int runWindowed(const Options& options) {
    // Until the window arrives, the game runs as the headless runner does.
    std::fprintf(stderr, "pedalrush: no window yet; running headless\n");
    Options o = options;
    o.headless = true;
    return runHeadless(o);
}

} // namespace app

#include "Runner.h"

namespace app {

bool attachOffscreenRenderer(engine::Engine&, const Options&, std::string& error) {
    error = "this build draws nothing yet";
    return false;
}

bool writeScreenshot(engine::Engine&, const std::string&, std::string& error) {
    error = "this build draws nothing yet";
    return false;
}

} // namespace app

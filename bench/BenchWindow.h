#pragma once
// The 1280x720 window the drawn-frame benchmarks draw into: offscreen when there is no display
// (Mesa's software rasteriser), else a real window (Xvfb). Null, with the benchmark skipped and
// told why, when none can be had.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace bench {

inline std::unique_ptr<engine::Window> openBenchWindow(benchmark::State& state, engine::WindowOptions& wo) {
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    wo.offscreen = std::getenv("DISPLAY") == nullptr;
    std::string error;
    auto window = engine::Window::open(wo, error);
    if (!window) state.SkipWithError(error.c_str());
    return window;
}

} // namespace bench

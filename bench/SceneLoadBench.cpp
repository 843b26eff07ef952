// Changing scenes. Opening the gameplay scene as the menus do: the scene file, the course and the
// bike built and woken in one go, with every file already parsed (the launch has checked all
// content); this is the work a scene swap does inside one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "engine/runtime/Engine.h"
#include "BenchWindow.h"
#include "engine/platform/Window.h"
#include "engine/render/Gl.h"
#include "engine/render/GlRenderer.h"
#include "game/ride/GameManager.h"
#include "game/state/Constants.h"

namespace {

void BM_OpenRideScene(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    engine::Engine engine;
    if (!engine.validateContent().empty()) throw std::runtime_error("the game's content does not load");
    for (auto _ : state) {
        game::Constants::resetToLaunch();
        game::Constants::currentlevel = level;
        engine.openScene(1);
        if (!engine.scene().find(game::GameManager::levelPath(level).substr(7) + "(Clone)"))
            throw std::runtime_error("the course was not built");
        state.PauseTiming();
        engine.openEmptyScene();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenRideScene)->Arg(1)->Arg(15)->ArgName("level")->Unit(benchmark::kMillisecond);

} // namespace

// The frame that swaps the menu scene for the ride, drawn on the GL renderer (Mesa's software
// rasteriser offscreen, or a window under Xvfb), against the ride's later frames: what a player
// waits on under the loading screen. Each iteration opens the menu, draws it, asks for the
// ride and times its first and its tenth frame.
//   LP_NUM_THREADS=2 build/bench/pedalrush_bench --benchmark_filter=SwapToRide
static void BM_SwapToRideFrame(benchmark::State& state) {
    engine::WindowOptions wo;
    auto window = bench::openBenchWindow(state, wo);
    if (!window) return;
    std::string error;
    double first = 0.0, later = 0.0;
    auto timed = [&](engine::Engine& e) {
        const auto t0 = std::chrono::steady_clock::now();
        e.frame(1 / 60.0f);
        if (!wo.offscreen) window->swap();
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine e{engine::EngineOptions{false, 1280, 720}};
        e.setScreenSize(window->pixelWidth(), window->pixelHeight());
        auto renderer = engine::GlRenderer::create(e, window->gles(), error);
        if (!renderer) {
            state.SkipWithError(error.c_str());
            return;
        }
        e.setRenderer(std::move(renderer));
        game::Constants::resetToLaunch();
        game::Constants::currentlevel = static_cast<int>(state.range(0));
        e.openScene(0);
        for (int i = 0; i < 5; ++i) timed(e);
        e.loadSceneAsync(1);
        timed(e); // the menu's last frame, drawn before the swap
        state.ResumeTiming();
        first += timed(e);
        if (e.scene().buildIndex() != 1) throw std::runtime_error("the ride did not come");
        state.PauseTiming();
        for (int i = 0; i < 8; ++i) timed(e);
        later += timed(e);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["swap_frame_ms"] = first / n;
    state.counters["tenth_frame_ms"] = later / n;
}
BENCHMARK(BM_SwapToRideFrame)->Arg(1)->Arg(15)->ArgName("level")->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the gameplay scene as the menus do: the scene file, the course and the bike built and
// woken in one go, with every file already parsed (the launch has checked all content). This is
// the work a scene swap does inside one frame.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "engine/core/Engine.h"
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

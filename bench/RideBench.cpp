// A 60 s ride timed as a whole: 3,600 headless frames at 60 fps, from building the scene to
// the last frame. The counter shows how many times faster than real time it ran.
#include <benchmark/benchmark.h>

#include "RideScene.h"

namespace {

void BM_Ride60Seconds(benchmark::State& state) {
    for (auto _ : state) {
        bench::RideScene ride;
        for (int i = 0; i < 3600; ++i) ride.engine.frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(ride.bike->transform().position());
    }
    state.counters["x_real_time"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Ride60Seconds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// The soak as a benchmark: 45 rides (every level three times, each bike) of up to 60 game
// seconds with random input. It fails on a NaN, on a fall through the ground, and on memory
// that grows by more than 32 MB after the first round of levels. Counters: rides, game
// seconds, falls through, rides off the edge, memory growth.
// For a long local soak run the bench binary with PEDALRUSH_SOAK_RIDES (and
// PEDALRUSH_SOAK_SECONDS, PEDALRUSH_SOAK_SEED, PEDALRUSH_SOAK_FIRST, and PEDALRUSH_SOAK_CONTENT
// for a content folder laid over the game's).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Soak.h"

namespace {

long envOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

void BM_SoakAllLevels(benchmark::State& state) {
    const long rides = envOr("PEDALRUSH_SOAK_RIDES", 45);
    const double seconds = static_cast<double>(envOr("PEDALRUSH_SOAK_SECONDS", 60));
    const unsigned seed = static_cast<unsigned>(envOr("PEDALRUSH_SOAK_SEED", 1));
    const long first = envOr("PEDALRUSH_SOAK_FIRST", 0);
    const char* overlay = std::getenv("PEDALRUSH_SOAK_CONTENT");
    bench::SoakResult r;
    for (auto _ : state) r = bench::soak(rides, seconds, seed, first, overlay ? overlay : "");
    for (const std::string& f : r.faults) std::fprintf(stderr, "soak: %s\n", f.c_str());
    state.counters["rides"] = static_cast<double>(r.rides);
    state.counters["game_s"] = r.gameSeconds;
    state.counters["fell_through"] = static_cast<double>(r.fellThrough);
    state.counters["off_edge"] = static_cast<double>(r.offTheEdge);
    state.counters["not_finite"] = static_cast<double>(r.notFinite);
    state.counters["rss_growth_kB"] = static_cast<double>(r.rssAtEnd - r.rssAfterFirstRound);
    if (r.rides != rides || r.gameSeconds < 1.0) state.SkipWithError("the soak did not ride");
    else if (r.notFinite) state.SkipWithError("a body's place or speed was not finite");
    else if (r.fellThrough) state.SkipWithError("a body fell through the ground");
    else if (r.rssAtEnd - r.rssAfterFirstRound > 32 * 1024) state.SkipWithError("memory grew during the soak");
}
BENCHMARK(BM_SoakAllLevels)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

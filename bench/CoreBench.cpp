// The engine core's costs: a headless frame over many behaviours, and building a big template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
public:
    float speed = 10.0f;
    void update() override { transform().rotate(Vec3(0, speed * engine().time().deltaTime, 0)); }
    void fixedUpdate() override { phase += engine().time().deltaTime; }
    float phase = 0.0f;
};

ENGINE_REGISTER(Spinner, "BenchSpinner") { t.field(ENGINE_MEMBER(speed)); }

std::filesystem::path benchContent() {
    const auto dir = std::filesystem::temp_directory_path() / "pedalrush-bench-content";
    std::filesystem::create_directories(dir / "Resources");
    std::ofstream out(dir / "Resources" / "Crowd.json");
    out << R"({"name": "Crowd", "children": [)";
    for (int i = 0; i < 499; ++i) {
        if (i) out << ",";
        out << R"({"name": "m)" << i << R"(", "position": [)" << i % 20 << ", 0, " << i / 20
            << R"(], "components": [{"type": "BenchSpinner", "speed": )" << (i % 7) << "}]}";
    }
    out << "]}";
    return dir;
}

} // namespace

// One 60 fps headless frame of a scene with 1,000 objects each carrying a behaviour.
static void BM_HeadlessFrame1000Behaviours(benchmark::State& state) {
    Engine engine;
    engine.openEmptyScene();
    for (int i = 0; i < 1000; ++i) {
        Object& o = engine.scene().createObject("o" + std::to_string(i));
        o.addComponent<Spinner>().speed = static_cast<float>(i % 13);
    }
    engine.frame(1 / 60.0f);
    for (auto _ : state) engine.frame(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HeadlessFrame1000Behaviours)->Unit(benchmark::kMicrosecond);

// Instantiating a 500-object template (parsed once and cached, as in the game), then removing it.
static void BM_Instantiate500ObjectTemplate(benchmark::State& state) {
    Engine engine;
    engine.content().setBase(benchContent());
    engine.openEmptyScene();
    for (auto _ : state) {
        Object* o = engine.instantiate("Crowd");
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        engine.scene().destroy(*o);
        engine.scene().flushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate500ObjectTemplate)->Unit(benchmark::kMicrosecond);

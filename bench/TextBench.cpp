// What showing the labels in the player's language costs: every label of the menu scene with
// its menus open (about 150) read as drawn, a frame's worth, in English, German and the
// pseudo-locale; and the ride's clock, whose text changes every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Translation.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "game/state/Constants.h"

using namespace engine;

namespace {

const char* const kLanguages[] = {"en", "de", "pseudo"};

void BM_ShowEveryMenuLabel(benchmark::State& state) {
    const std::string lang = kLanguages[state.range(0)];
    if (!language::set(lang)) {
        state.SkipWithError("no catalogue");
        return;
    }
    game::Constants::resetToLaunch();
    Engine e;
    e.setScreenSize(1280, 720);
    e.openScene(0);
    e.frame(1 / 60.0f);
    for (const char* menu : {"GameMode", "LevelSelection", "Settings", "PauseMenu", "LevelFailMenu"})
        e.instantiate(std::string("Menus/") + menu);
    e.frame(1 / 60.0f);
    std::vector<const Text*> labels;
    for (Object* o : e.scene().objects())
        if (const Text* t = o->getComponent<Text>()) labels.push_back(t);
    size_t translated = 0;
    for (const Text* t : labels) translated += t->shown() != std::string_view(t->text);
    // English shows every text as it stands; a translation changes most of them.
    if ((lang == "en") != (translated == 0) || labels.size() < 150) {
        state.SkipWithError(("the labels are not in the language asked for: " + std::to_string(translated) + " of " + std::to_string(labels.size())).c_str());
        return;
    }
    size_t bytes = 0;
    for (auto _ : state)
        for (const Text* t : labels) bytes += t->shown().size();
    benchmark::DoNotOptimize(bytes);
    state.counters["labels"] = static_cast<double>(labels.size());
    state.counters["translated"] = static_cast<double>(translated);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labels.size()));
    language::set(language::source);
}
BENCHMARK(BM_ShowEveryMenuLabel)->DenseRange(0, 2)->ArgName("language");

// A label whose text changes every time it is drawn: looked up again each time (and found in
// no catalogue).
void BM_ShowAChangingLabel(benchmark::State& state) {
    const std::string lang = kLanguages[state.range(0)];
    language::set(lang);
    Engine e;
    e.openEmptyScene();
    Text& clock = e.scene().createObject("Timer").addComponent<Text>();
    int second = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        clock.text = std::to_string(second / 60) + ":" + std::to_string(second % 60);
        ++second;
        bytes += clock.shown().size();
    }
    if (clock.shown() != std::string_view(clock.text)) state.SkipWithError("a clock was translated");
    benchmark::DoNotOptimize(bytes);
    language::set(language::source);
}
BENCHMARK(BM_ShowAChangingLabel)->DenseRange(0, 2)->ArgName("language");

} // namespace

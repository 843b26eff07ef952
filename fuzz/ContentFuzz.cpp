// libFuzzer harness of the content loader. An input is a content file laid over the game's
// own, as a --content folder would: its first line names the file ("Resources/Levels/Level03.json",
// "Scenes/1.json", "Resources/Bikes/bike1.json"...), the rest is the file. The file is loaded as
// the game loads it (a scene opened, a template instantiated) and played for a frame. A
// broken file must be refused with a content error; anything else the sanitisers catch, and
// any exception that escapes, is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"
#include "engine/runtime/Engine.h"
#include "game/state/Constants.h"

namespace fs = std::filesystem;

namespace {

struct Harness {
    fs::path overlay = fs::temp_directory_path() / ("pedalrush-fuzz-" + std::to_string(getpid()));
    fs::path base = engine::ContentStore::defaultBase();
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    fs::path last;

    Harness() { fs::create_directories(overlay); }
    ~Harness() {
        std::error_code ec;
        fs::remove_all(overlay, ec);
    }

    void run(const std::string& rel, const std::string& text) {
        std::error_code ec;
        if (!last.empty()) fs::remove(last, ec);
        last = overlay / rel;
        fs::create_directories(last.parent_path(), ec);
        {
            std::ofstream out(last, std::ios::binary);
            out << text;
        }
        engine::Engine& e = *engine;
        e.content().setBase(base); // drops what was read before
        e.content().addOverlay(overlay);
        game::Constants::resetToLaunch();
        game::Constants::currentlevel = 1;
        game::Constants::currentcar = 0;
        try {
            if (rel.rfind("Scenes/", 0) == 0) {
                const std::string stem = rel.substr(7, rel.size() - 12);
                e.openScene(stem == "0" ? 0 : 1);
            } else {
                e.openEmptyScene(1);
                e.instantiate(rel.substr(10, rel.size() - 15)); // Resources/<path>.json
            }
        } catch (const engine::ContentError&) {
            // Refused with a message naming the file: what should happen.
        }
        // A frame wakes and starts what was built, and steps it once.
        e.frame(1 / 60.0f);
    }
};

bool wanted(const std::string& rel) {
    if (!engine::ContentStore::isSafeRelative(rel) || rel.size() < 12 || rel.compare(rel.size() - 5, 5, ".json") != 0)
        return false;
    return rel.rfind("Resources/", 0) == 0 || rel == "Scenes/0.json" || rel == "Scenes/1.json";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nl = input.find('\n');
    if (nl == std::string::npos || nl > 200) return 0;
    const std::string rel = input.substr(0, nl);
    if (!wanted(rel)) return 0;
    harness.run(rel, input.substr(nl + 1));
    return 0;
}

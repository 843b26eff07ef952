// The child of the kill test: saves settings in a loop the way the game does (single keys,
// purchases and a clear's reward as batches) and writes the number of each step to standard
// output once its save has returned. The test kills it at random moments.
//   pedalrush_settings_writer DIR
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/platform/SettingsStore.h"

using engine::SettingsStore;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pedalrush_settings_writer DIR\n");
        return 2;
    }
    auto store = SettingsStore::open(argv[1]);
    if (!store->persistent() || !store->notices().empty()) {
        for (const auto& n : store->notices()) std::fprintf(stderr, "%s\n", n.c_str());
        return 1;
    }
    SettingsStore& s = *store;
    if (!s.hasKey("score")) {
        SettingsStore::Batch seed(s);
        s.setInt("score", 100000);
        s.setInt("step", 0);
    }
    for (int i = s.getInt("step") + 1;; ++i) {
        switch (i % 4) {
        case 0:
            s.setInt("step", i);
            break;
        case 1:
        case 2: {
            SettingsStore::Batch purchase(s);
            s.setInt("step", i);
            s.setInt("unlockcar" + std::to_string(i % 5), i % 5);
            s.setInt("purchases", s.getInt("purchases") + 1);
            s.setInt("score", s.getInt("score") - 10);
            break;
        }
        default: {
            SettingsStore::Batch reward(s);
            s.setInt("step", i);
            s.setInt("clears", s.getInt("clears") + 1);
            s.setInt("score", s.getInt("score") + 300);
            break;
        }
        }
        if (!s.saved()) return 1;
        // Acknowledged: the step is in the file.
        const std::string line = std::to_string(i) + "\n";
        if (write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
}

#pragma once
// Shared helpers for the game's tests: the engine's (a scratch content folder, a captured
// debug log), the game's content folders, and runs of the real executable.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EngineTestSupport.h"

namespace testing_support {

// The game's own content folder, and the test courses.
std::filesystem::path gameContent();
std::filesystem::path testContent();

struct RunResult {
    int exitCode = -1;
    std::string out, err;
    nlohmann::json dump; // the last line of standard output, when it is JSON
};
// Runs the pedalrush executable with these arguments (a script text is written to a file);
// `exe` names another path to it (a link).
RunResult runGame(const std::vector<std::string>& args, const std::string& scriptText = {},
                  const std::filesystem::path& exe = {});

} // namespace testing_support

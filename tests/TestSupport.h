#pragma once
// Shared helpers for the tests: a scratch content folder, a captured debug log, and runs
// of the real executable.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"

namespace testing_support {

// Each coordinate within `eps`.
inline void expectNearVec3(const engine::Vec3& a, const engine::Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A fresh folder under the system's temp dir, removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to a file below the folder, making folders as needed.
    void write(const std::string& relPath, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// Every line the debug log writes while it lives.
class LogCapture {
public:
    explicit LogCapture(engine::Engine& e);
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    int count(const std::string& line) const;

private:
    engine::Engine& engine_;
    int sink_;
    std::vector<std::string> lines_;
};

// The game's own content folder, and the test courses.
std::filesystem::path gameContent();
std::filesystem::path testContent();

struct RunResult {
    int exitCode = -1;
    std::string out, err;
    nlohmann::json dump; // the last line of standard output, when it is JSON
};
// The command line that starts one of our own programs from a test: the program alone, or, in a
// cross build whose programs run under an emulator, the emulator's words before it.
std::vector<std::string> launchCommand(const std::string& program);

// Runs the pedalrush executable with these arguments (a script text is written to a file).
RunResult runGame(const std::vector<std::string>& args, const std::string& scriptText = {});

} // namespace testing_support

#pragma once
// Shared helpers for the engine's tests (and the game's, through TestSupport.h): a scratch
// content folder and a captured debug log.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// The command line that starts one of our own programs from a test: the program alone, or, in a
// cross build whose programs run under an emulator, the emulator's words before it.
std::vector<std::string> launchCommand(const std::string& program);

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

} // namespace testing_support

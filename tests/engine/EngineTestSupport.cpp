/*
 * Gives tests a private scratch folder, a recorder of debug log lines and the word list for
 * launching a program. The folder and the recorder are tied to scope: constructors acquire,
 * destructors release.
 */
#include "EngineTestSupport.h"

#include <atomic>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace testing_support {

std::vector<std::string> launchCommand(const std::string& program) {
    std::vector<std::string> words;
    std::istringstream launcher(PEDALRUSH_CHILD_LAUNCHER);
    for (std::string w; launcher >> w;) words.push_back(w);
    words.push_back(program);
    return words;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("pedalrush-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so a folder left by an earlier run may already have this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, const std::string& text) const {
    const fs::path p = path_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

LogCapture::LogCapture(engine::Engine& e) : engine_(e) {
    // The sink holds `this`, so the destructor must remove it before lines_ goes.
    sink_ = e.log().addSink([this](std::string_view l) { lines_.emplace_back(l); });
}

LogCapture::~LogCapture() { engine_.log().removeSink(sink_); }

int LogCapture::count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines_) n += l == line;
    return n;
}

} // namespace testing_support

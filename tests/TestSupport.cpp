#include "TestSupport.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("pedalrush-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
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
    sink_ = e.log().addSink([this](std::string_view l) { lines_.emplace_back(l); });
}

LogCapture::~LogCapture() { engine_.log().removeSink(sink_); }

int LogCapture::count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines_) n += l == line;
    return n;
}

fs::path gameContent() { return fs::path(PEDALRUSH_SOURCE_CONTENT); }
fs::path testContent() { return fs::path(PEDALRUSH_TEST_CONTENT); }

std::vector<std::string> launchCommand(const std::string& program) {
    std::vector<std::string> words;
    std::istringstream launcher(PEDALRUSH_CHILD_LAUNCHER);
    for (std::string w; launcher >> w;) words.push_back(w);
    words.push_back(program);
    return words;
}

RunResult runGame(const std::vector<std::string>& args, const std::string& scriptText) {
    TempDir io;
    std::vector<std::string> all = args;
    if (!scriptText.empty()) {
        io.write("script.txt", scriptText);
        all.push_back("--script");
        all.push_back((io.path() / "script.txt").string());
    }
    std::ostringstream cmd;
    for (const auto& w : launchCommand(PEDALRUSH_EXE)) cmd << "'" << w << "' ";
    for (const auto& a : all) cmd << " '" << a << "'";
    cmd << " >'" << (io.path() / "out.txt").string() << "' 2>'" << (io.path() / "err.txt").string() << "' </dev/null";
    RunResult r;
    const int status = std::system(cmd.str().c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(io.path() / "out.txt");
    r.err = slurp(io.path() / "err.txt");
    const size_t end = r.out.find_last_not_of('\n');
    if (end != std::string::npos) {
        const size_t start = r.out.rfind('\n', end);
        const std::string last = r.out.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
        r.dump = nlohmann::json::parse(last, nullptr, false);
    }
    return r;
}

} // namespace testing_support

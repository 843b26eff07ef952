/*
 * Starts the real executable through the shell with its output and errors sent to files in a
 * scratch folder, then reads both back into a RunResult. The folder is a local of runGame, so it
 * lasts through the run and both reads and goes when the call returns.
 */
#include "TestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace testing_support {

fs::path gameContent() { return fs::path(PEDALRUSH_SOURCE_CONTENT); }
fs::path testContent() { return fs::path(PEDALRUSH_TEST_CONTENT); }

RunResult runGame(const std::vector<std::string>& args, const std::string& scriptText, const fs::path& exe) {
    TempDir io;
    std::vector<std::string> all = args;
    if (!scriptText.empty()) {
        io.write("script.txt", scriptText);
        all.push_back("--script");
        all.push_back((io.path() / "script.txt").string());
    }
    std::ostringstream cmd;
    for (const auto& w : launchCommand((exe.empty() ? fs::path(PEDALRUSH_EXE) : exe).string())) cmd << "'" << w << "' ";
    for (const auto& a : all) cmd << " '" << a << "'";
    cmd << " >'" << (io.path() / "out.txt").string() << "' 2>'" << (io.path() / "err.txt").string() << "' </dev/null";
    RunResult r;
    const int status = std::system(cmd.str().c_str());
    // Without a normal exit there is no status to unpack, so the result keeps -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(io.path() / "out.txt");
    r.err = slurp(io.path() / "err.txt");
    // Trailing newlines are skipped: "a\n{}\n\n" gives "{}", and output of nothing but newlines
    // leaves dump null.
    const size_t end = r.out.find_last_not_of('\n');
    if (end != std::string::npos) {
        const size_t start = r.out.rfind('\n', end);
        const std::string last = r.out.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
        // With exceptions off, a last line that is not JSON gives a discarded value.
        r.dump = nlohmann::json::parse(last, nullptr, false);
    }
    return r;
}

} // namespace testing_support

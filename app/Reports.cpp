#include "Reports.h"

#include <SDL.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <typeinfo>
#include <fcntl.h>
#include <unistd.h>

// The crash report reads the stack through the debug information (libdw); a browser page
// has neither signals nor that, and shows a crash in its own console instead.
#ifndef __EMSCRIPTEN__
#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#include <cxxabi.h>
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

bool boxes = false;
// A plain descriptor, written in whole lines: nothing buffered that a forked process (SDL's
// message box runs in one) could write a second time, and usable from the crash handler.
int runLog = -1;
std::string commandLine;

// The last lines of the log, for the crash report.
constexpr size_t keptLines = 40;
std::array<std::string, keptLines> recent;
size_t recentNext = 0;
std::mutex recentLock;

void toRunLog(std::string_view line) {
    if (runLog < 0) return;
    std::string text(line);
    text += '\n';
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(runLog, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void box(Uint32 kind, const std::string& message) {
    if (!boxes) return;
    // Without a display there is no box; standard error has said it already.
    SDL_ShowSimpleMessageBox(kind, "Pedal Rush", message.c_str(), nullptr);
}

std::string timeStamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

#ifndef __EMSCRIPTEN__
const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (a bad memory access)";
    case SIGBUS: return "SIGBUS (a bad memory access)";
    case SIGFPE: return "SIGFPE (an arithmetic fault)";
    case SIGILL: return "SIGILL (an illegal instruction)";
    case SIGABRT: return "SIGABRT (aborted)";
    default: return "a signal";
    }
}

// Writes the report; `what` says what happened. Returns the report's path, or empty.
std::string writeReport(const std::string& what, backward::StackTrace& trace) {
    std::error_code ec;
    const fs::path dir = stateDir();
    fs::create_directories(dir, ec);
    const fs::path file = dir / ("crash-" + timeStamp("%Y%m%d-%H%M%S") + "-" + std::to_string(getpid()) + ".log");
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) return {};
    std::fprintf(out, "Pedal Rush %s crashed: %s\n", PEDALRUSH_VERSION, what.c_str());
    std::fprintf(out, "time: %s\ncommand line: %s\n\n", timeStamp("%Y-%m-%dT%H:%M:%SZ").c_str(), commandLine.c_str());
    backward::Printer printer;
    printer.snippet = false;
    printer.address = true;
    printer.object = false;
    printer.color_mode = backward::ColorMode::never;
    printer.print(trace, out);
    std::fprintf(out, "\nThe last lines of the game's log:\n");
    for (size_t i = 0; i < keptLines; ++i) {
        const std::string& line = recent[(recentNext + i) % keptLines];
        if (!line.empty()) std::fprintf(out, "  %s\n", line.c_str());
    }
    std::fclose(out);
    // The last run's log goes in the same folder; the same run's lines end there now.
    toRunLog("crashed: " + what + "; report in " + file.string());
    return file.string();
}

void tellWhere(const std::string& what, const std::string& report) {
    if (report.empty())
        std::fprintf(stderr, "pedalrush: crashed: %s (no report: cannot write to %s)\n", what.c_str(), stateDir().c_str());
    else
        std::fprintf(stderr, "pedalrush: crashed: %s; the report with its stack trace is %s\n", what.c_str(), report.c_str());
    std::fflush(stderr);
}

void onSignal(int sig, siginfo_t* info, void* context) {
    // Once: a fault while reporting ends the game as the signal would.
    std::signal(sig, SIG_DFL);
    auto* uc = static_cast<ucontext_t*>(context);
    backward::StackTrace trace;
    void* at = nullptr;
#ifdef REG_RIP
    at = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#endif
    if (at && sig != SIGABRT)
        trace.load_from(at, 48, uc, info->si_addr);
    else
        trace.load_here(48, uc, info->si_addr);
    std::string what = signalName(sig);
    if (sig == SIGSEGV || sig == SIGBUS) {
        char addr[40];
        std::snprintf(addr, sizeof addr, " at address %p", info->si_addr);
        what += addr;
    }
    tellWhere(what, writeReport(what, trace));
    raise(sig);
}

void onTerminate() {
    std::string what = "an uncaught exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            int status = 0;
            char* type = abi::__cxa_demangle(typeid(ex).name(), nullptr, nullptr, &status);
            what += std::string(" (") + (status == 0 && type ? type : typeid(ex).name()) + ": " + ex.what() + ")";
            std::free(type);
        } catch (...) {
        }
    }
    backward::StackTrace trace;
    trace.load_here(48);
    tellWhere(what, writeReport(what, trace));
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

#endif // !__EMSCRIPTEN__

} // namespace

fs::path stateDir() {
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) return fs::path(x) / "pedalrush";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/state/pedalrush";
    return ".pedalrush-state";
}

void showMessageBoxes(bool on) { boxes = on; }

int fatal(const std::string& message, int status) {
    std::fprintf(stderr, "pedalrush: %s\n", message.c_str());
    toRunLog("error: " + message);
    box(SDL_MESSAGEBOX_ERROR, "Pedal Rush cannot start:\n\n" + message);
    return status;
}

void warn(const std::string& message) {
    std::fprintf(stderr, "pedalrush: %s\n", message.c_str());
    toRunLog("warning: " + message);
    box(SDL_MESSAGEBOX_WARNING, message);
}

bool startRunLog() {
    std::error_code ec;
    const fs::path dir = stateDir();
    fs::create_directories(dir, ec);
    fs::rename(dir / "last-run.log", dir / "previous-run.log", ec);
    runLog = ::open((dir / "last-run.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (runLog < 0) return false;
    toRunLog(std::string("Pedal Rush ") + PEDALRUSH_VERSION + ", started " + timeStamp("%Y-%m-%dT%H:%M:%SZ"));
    toRunLog("command line: " + commandLine);
    return true;
}

void logLine(std::string_view line) {
    toRunLog(line);
    std::lock_guard<std::mutex> hold(recentLock);
    recent[recentNext] = line;
    recentNext = (recentNext + 1) % keptLines;
}

void installCrashReport(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) commandLine += (i ? " " : "") + std::string(argv[i]);
#ifndef __EMSCRIPTEN__
    // The handler runs on its own stack, so that a stack overflow is reported too; reading
    // the debug information takes a deep one.
    constexpr size_t altStackSize = 8 << 20;
    static char* altStack = new char[altStackSize];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = altStackSize;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = onSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
    std::set_terminate(onTerminate);
#endif
}

// Not instrumented by the undefined-behaviour sanitizer, which would stop the sanitised build at
// the null store before it could fault as a player's build does.
__attribute__((no_sanitize("undefined"))) void crashOnPurpose(const std::string& kind) {
    if (kind == "abort") std::abort();
    if (kind == "throw") throw std::runtime_error("a crash on purpose (--crash-test throw)");
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

} // namespace app

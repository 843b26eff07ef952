#pragma once
// What the game tells a player outside its own screens: problems at start-up (on standard
// error, and in a message box in a window run, where nobody reads a terminal), the log of
// the run kept in the state folder for a bug report, and the crash report.
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// $XDG_STATE_HOME/pedalrush, else ~/.local/state/pedalrush.
std::filesystem::path stateDir();

// From now on problems show in message boxes as well (a window run turns this on).
void showMessageBoxes(bool on);
// "pedalrush: MESSAGE" on standard error, in the run log and in an error box; returns `status`.
int fatal(const std::string& message, int status);
// The same as a warning: the game goes on.
void warn(const std::string& message);

// The log of this run goes to last-run.log in the state folder (the one before becomes
// previous-run.log). False when the folder cannot be written (the game goes on without).
bool startRunLog();
// A line of the game's debug log: into the run log, and kept for a crash report.
void logLine(std::string_view line);

// On SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and an uncaught exception: write
// crash-TIME.log with the stack trace and the last lines of the log into the state folder,
// say where on standard error, then end as the signal would.
void installCrashReport(int argc, char** argv);
// For the crash report's tests: "segv", "abort" or "throw".
[[noreturn]] void crashOnPurpose(const std::string& kind);

} // namespace app

/*
 * Turns the argument list into an Options value and says where the game's folders live. The words
 * are walked left to right with one shared index, which the value readers move past what they
 * consume. Ranges and combinations that need the whole line are checked after the walk, so the
 * order of the options does not matter there. A refusal is a std::invalid_argument carrying the
 * text for the player, and no partly filled Options comes back. The folder functions read the
 * environment when called and create nothing.
 */
#include "Options.h"

#include "Numbers.h"

#include <cstdlib>
#include <stdexcept>

namespace app {

namespace {

// Moves the caller's index onto the value, so that the loop's own ++i then steps past it: for
// `--level 3` at i = 0 it returns "3" and leaves i = 1. An option standing last has no value and
// throws. A value starting with "--" is let through here; the number options refuse it as not a
// number.
std::string need(const std::vector<std::string>& a, size_t& i) {
    if (i + 1 >= a.size()) throw std::invalid_argument("option " + a[i] + " needs a value");
    return a[++i];
}

// A file or folder: a value that starts with "--" is the next option, not a name the player
// meant (`--data-dir --help` would otherwise make a folder called "--help").
std::string needPath(const std::vector<std::string>& a, size_t& i) {
    // Bound to the element rather than to i, so it still names the option after need() has moved
    // the index on.
    const std::string& opt = a[i];
    std::string v = need(a, i);
    // rfind from position 0 tests just the start of the text. A single "-" passes, which `--log -`
    // depends on.
    if (v.rfind("--", 0) == 0) throw std::invalid_argument("option " + opt + " needs a file or folder, not the option " + v);
    return v;
}

// The bounds of a billion either way fit a 32-bit int, so the cast cannot change the value:
// 3000000000 is refused instead of wrapping. Tighter limits, such as levels 1 to 15, are checked
// at the end of parseOptions.
int toInt(const std::string& opt, const std::string& v) {
    const auto n = parseWhole(v, -1000000000, 1000000000);
    if (!n) throw std::invalid_argument("option " + opt + " wants a whole number, not \"" + v + "\"");
    return static_cast<int>(*n);
}

// The longest run a --seconds may ask for: a day.
constexpr double kMaxSeconds = 86400.0;

// Both lo and hi themselves are accepted. `what` completes the sentence "option --fps wants ..."
// in the message, so it has to name the range in words that match the numbers passed.
double toNumber(const std::string& opt, const std::string& v, double lo, double hi, const char* what) {
    const auto n = parseDecimal(v, lo, hi);
    if (!n) throw std::invalid_argument("option " + opt + " wants " + what + ", not \"" + v + "\"");
    return *n;
}

} // namespace

Options parseOptions(const std::vector<std::string>& a) {
    Options o;
    for (size_t i = 0; i < a.size(); ++i) {
        // A reference to the element, so k keeps naming the option in toInt(k, need(a, i))
        // whichever argument is evaluated first.
        const std::string& k = a[i];
        // A repeated option overwrites its earlier value, except --content, whose folders add up
        // in the order given. --help and --version just set a flag, so a bad word after them still
        // throws. The comma in the --width and --height branches keeps both assignments under one
        // condition.
        if (k == "--headless") o.headless = true;
        else if (k == "--scene") o.scene = toInt(k, need(a, i));
        else if (k == "--level") o.level = toInt(k, need(a, i));
        else if (k == "--bike") o.bike = toInt(k, need(a, i));
        else if (k == "--data-dir") o.dataDir = needPath(a, i);
        else if (k == "--config-dir") o.configDir = needPath(a, i);
        else if (k == "--content") o.contentDirs.push_back(needPath(a, i));
        else if (k == "--script") o.script = needPath(a, i);
        else if (k == "--seconds") o.seconds = toNumber(k, need(a, i), 0.0, kMaxSeconds, "a time from 0 to 86400 seconds");
        else if (k == "--fps") o.fps = toNumber(k, need(a, i), 0.0, 1000.0, "frames per second between 0 and 1000");
        else if (k == "--log") o.logFile = needPath(a, i);
        else if (k == "--dump-state") o.dumpState = true;
        else if (k == "--screenshot") o.screenshot = needPath(a, i);
        else if (k == "--width") o.width = toInt(k, need(a, i)), o.sizeGiven = true;
        else if (k == "--height") o.height = toInt(k, need(a, i)), o.sizeGiven = true;
        else if (k == "--replay") o.replay = needPath(a, i);
        else if (k == "--check-content") o.checkContent = true;
        else if (k == "--gles") o.gles = true;
        else if (k == "--help" || k == "-h") o.help = true;
        else if (k == "--version") o.version = true;
        else if (k == "--crash-test") o.crashTest = need(a, i);
        else throw std::invalid_argument("unknown option " + k + " (see --help)");
    }
    // An option left out is an empty optional and passes, which leaves the default to
    // Session::prepare.
    if (o.scene && *o.scene != 0 && *o.scene != 1)
        throw std::invalid_argument("option --scene wants 0 (menu) or 1 (ride), not " + std::to_string(*o.scene));
    if (o.level && (*o.level < 1 || *o.level > 15))
        throw std::invalid_argument("option --level wants a level from 1 to 15, not " + std::to_string(*o.level));
    // There is no upper limit here because the bikes are files in the content; Session::prepare
    // looks for the template.
    if (o.bike && *o.bike < 1) throw std::invalid_argument("option --bike wants a bike number from 1, not " + std::to_string(*o.bike));
    // toNumber lets 0 through, as its range includes the ends; it is refused here because a frame
    // lasts 1 / fps seconds.
    if (!(o.fps > 0 && o.fps <= 1000)) throw std::invalid_argument("option --fps wants frames per second between 0 and 1000");
    if (o.seconds && !(*o.seconds >= 0 && *o.seconds <= kMaxSeconds)) throw std::invalid_argument("option --seconds wants a time of 0 or more");
    // The defaults pass the same check, so --width or --height may be given alone.
    if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192)
        throw std::invalid_argument("options --width and --height want sizes from 16 to 8192 pixels");
    if (!o.replay.empty() && (o.scene || o.level || o.bike || !o.script.empty()))
        throw std::invalid_argument("option --replay plays the ride it holds: it takes no --scene, --level, --bike or --script");
    // Empty means that the option was not given.
    if (!o.crashTest.empty() && o.crashTest != "segv" && o.crashTest != "abort" && o.crashTest != "throw")
        throw std::invalid_argument("option --crash-test wants segv, abort or throw, not \"" + o.crashTest + "\"");
    return o;
}

// A string literal: the pointer stays valid for the whole run and is not to be freed. Limits and
// defaults quoted in it are copies of those in parseOptions and Options, so they change together.
const char* usageText() {
    return "usage: pedalrush [--headless] [--scene N] [--level N] [--bike N] [--data-dir DIR]\n"
           "                 [--config-dir DIR] [--content DIR] [--script FILE] [--seconds S] [--fps F] [--log FILE|-]\n"
           "                 [--dump-state] [--screenshot FILE] [--width W --height H] [--replay FILE]\n"
           "                 [--check-content] [--gles] [--version] [--help]\n"
           "\n"
           "  --headless        no window, no sound device; a virtual clock steps --fps frames a second\n"
           "  --scene N         start in scene N: 0 the menu, 1 the ride\n"
           "  --level N         the level to ride, 1 to 15 (as chosen in the level selection)\n"
           "  --bike N          the bike to ride, by its number (1 is Bikes/bike1)\n"
           "  --data-dir DIR    where settings.db lives (default $XDG_DATA_HOME/pedalrush)\n"
           "  --config-dir DIR  where preferences.json lives (default: the --data-dir when given,\n"
           "                    else $XDG_CONFIG_HOME/pedalrush)\n"
           "  --content DIR     a content folder laid over the game's own; may be repeated\n"
           "  --script FILE     timed input, one action a line (see README)\n"
           "  --seconds S       stop after S seconds\n"
           "  --fps F           frames per second of the headless clock (default 60)\n"
           "  --log FILE|-      write the debug log to FILE, or - for standard output\n"
           "  --dump-state      print the game state as one JSON line at exit\n"
           "  --screenshot FILE write a PNG of the last frame\n"
           "  --width W --height H  the window or offscreen size (default 1280x720)\n"
           "  --replay FILE     play a recorded ride back (the data folder's replays/ keeps the last\n"
           "                    ride and the best of each level); its own screen size and settings\n"
           "  --check-content   build every scene and template first and stop at the first fault\n"
           "                    (a normal launch reads only what its scenes use, when they use it)\n"
           "  --gles            draw through an OpenGL ES 3.0 context instead of OpenGL 3.3 core\n"
           "  --version         print the game's version and exit\n"
           "  --help, -h        print this and exit\n"
           "  --crash-test segv|abort|throw  crash on purpose once the game runs (to test the\n"
           "                    crash report)\n"
           "\n"
           "A crash writes a report with a stack trace to $XDG_STATE_HOME/pedalrush (default\n"
           "~/.local/state/pedalrush), which also keeps the log of the last run (last-run.log).\n";
}

std::string versionText() {
    return std::string("pedalrush ") + PEDALRUSH_VERSION +
           "\nPedal Rush, a 3D bicycle riding game. Free software under the MIT licence.\n";
}

std::string defaultDataDir() {
    // The *x test treats a variable that is set but empty as unset; without it the folder would
    // become "/pedalrush" at the root of the file system.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/pedalrush";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/pedalrush";
    // With neither variable the folder is relative, so it depends on the directory the game is
    // started from.
    return ".pedalrush";
}

std::string defaultConfigDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/pedalrush";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/pedalrush";
    return ".pedalrush";
}

// A data folder of its own (a test, a second profile) keeps its preferences with it, so a
// run with --data-dir never reads or changes the player's own.
std::string configDirFor(const Options& o) {
    // `--data-dir A --config-dir B` gives B, and `--data-dir A` alone gives A.
    if (!o.configDir.empty()) return o.configDir;
    if (!o.dataDir.empty()) return o.dataDir;
    return defaultConfigDir();
}

} // namespace app

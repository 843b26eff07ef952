#pragma once
// The command line of pedalrush.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<int> scene;
    std::optional<int> level;
    std::optional<int> bike; // the bike's number as in "Bikes/bikeN", from 1
    std::string dataDir;     // empty: the user's data folder
    std::string configDir;   // empty: the data folder when one is given, else the user's config folder
    std::vector<std::string> contentDirs;
    std::string script;
    std::optional<double> seconds;
    double fps = 60.0;
    std::string logFile; // "-" for standard output
    bool dumpState = false;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    bool sizeGiven = false; // --width or --height on the command line: it wins over the preferences
    bool help = false;
    bool version = false;
    // For the tests of the crash report only: crash on purpose once the game runs, as
    // "segv", "abort" or "throw" (an uncaught exception).
    std::string crashTest;
    std::string replay; // a replay file to play back instead of riding
    bool checkContent = false; // build every scene and template before starting
    bool gles = false;         // ask for an OpenGL ES 3.0 context
};

// Throws std::invalid_argument with a one-line message naming the option.
Options parseOptions(const std::vector<std::string>& args);
const char* usageText();
// "pedalrush 0.3.0" and a line on the licence.
std::string versionText();
// $XDG_DATA_HOME/pedalrush, else ~/.local/share/pedalrush.
std::string defaultDataDir();
// $XDG_CONFIG_HOME/pedalrush, else ~/.config/pedalrush.
std::string defaultConfigDir();
// Where the preferences live for these options.
std::string configDirFor(const Options& options);

} // namespace app

#pragma once
// Timed input for the runner: one action a line, "T action ...", '#' starts a comment.
#include <functional>
#include <string>
#include <vector>

namespace engine { class Engine; }

namespace app {

struct ScriptAction {
    double time = 0.0;
    int line = 0;
    std::vector<std::string> words; // the action and its arguments
};

class Script {
public:
    // Throws std::invalid_argument naming the file and line of a bad action.
    static Script load(const std::string& file);
    static Script parse(const std::string& text, const std::string& file);

    // Runs every action due at `loopTime` that has not run yet. Problems met at run time
    // (an object not there at that moment) go to stderr; the run goes on.
    void runDue(double loopTime, engine::Engine& engine);
    // As runDue, and tells `ran` of every action it runs (the replay recorder hears input
    // events from the input itself; the other actions it learns from here).
    void runDue(double loopTime, engine::Engine& engine, const std::function<void(const ScriptAction&)>& ran);
    bool quitRequested() const { return quit_; }
    bool empty() const { return actions_.empty(); }

private:
    void run(const ScriptAction& a, engine::Engine& engine);
    std::string file_;
    std::vector<ScriptAction> actions_;
    size_t next_ = 0;
    bool quit_ = false;
};

} // namespace app

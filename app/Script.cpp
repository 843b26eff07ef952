/*
 * Turns script text into checked actions and plays them into the engine as the run's clock reaches
 * them. Parsing cuts comments, splits each line into words, validates the action and finally sorts
 * by time; runDue then moves a cursor forward through that list and hands each due action to run.
 * Validation and execution form a pair: run indexes words and dereferences parsed numbers without
 * testing them again, so a form that validate lets through must be one that run can take. Whatever
 * depends on the live scene is left to run, which warns and carries on.
 */
#include "Script.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Numbers.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "game/replay/ReplayRecorder.h"
#include "game/state/ConstantsFields.h"

namespace app {

namespace {

// Limits of what a script may type: a day of script time, pixels within a million of the
// screen, 32-bit whole numbers and floats.
constexpr double kMaxTime = 86400.0;
constexpr double kMaxPixels = 1e6;
constexpr double kMaxAxis = 1.01;
constexpr long long kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
constexpr double kFloatMax = std::numeric_limits<float>::max();

bool isPixel(const std::string& s) { return parseDecimal(s, -kMaxPixels, kMaxPixels).has_value(); }
// Dereferences the parse result unchecked, so the word must have passed isPixel with these same
// bounds.
float pixel(const std::string& s) { return static_cast<float>(*parseDecimal(s, -kMaxPixels, kMaxPixels)); }
// Also unchecked: finger numbers and key codes were validated against narrower ranges that lie
// inside this one, other whole numbers by isStorable.
int whole(const std::string& s) { return static_cast<int>(*parseWhole(s, kIntMin, kIntMax)); }

// A stored value: a whole number is an integer, a decimal a float; anything else is refused.
bool isStorable(const std::string& s) {
    // The spelling picks the range, with no second try: 3000000000 is refused as a whole number
    // past 32 bits, not stored as a float.
    return looksWhole(s) ? parseWhole(s, kIntMin, kIntMax).has_value() : parseDecimal(s, -kFloatMax, kFloatMax).has_value();
}

// A call's argument: numbers as the game takes them (checked when the script is read), else text.
engine::OpArg argFrom(const std::string& s) {
    // Same order of tests as isStorable, so the number dereferenced here is the one whose range
    // was checked.
    if (looksWhole(s)) return whole(s);
    if (looksDecimal(s)) return static_cast<float>(*parseDecimal(s, -kFloatMax, kFloatMax));
    return s;
}

// The fallback Began is also a real phase, so only `ok` tells a bad name from "began".
engine::TouchPhase phaseFrom(const std::string& s, bool& ok) {
    ok = true;
    if (s == "began") return engine::TouchPhase::Began;
    if (s == "moved") return engine::TouchPhase::Moved;
    if (s == "stationary") return engine::TouchPhase::Stationary;
    if (s == "ended") return engine::TouchPhase::Ended;
    if (s == "canceled") return engine::TouchPhase::Canceled;
    ok = false;
    return engine::TouchPhase::Began;
}

// The message is built even when `ok` is true, so its text may index only words already known to
// exist.
void check(bool ok, const std::string& where, const std::string& what) {
    if (!ok) throw std::invalid_argument(where + ": " + what);
}

// "pad connected|disconnected", "pad button NAME down|up", "pad axis NAME VALUE": a game
// controller, with the buttons and axes named as game/replay/ReplayRecorder.h names them.
void validatePad(const std::vector<std::string>& w, const std::string& where) {
    engine::GamepadButton b;
    engine::GamepadAxis a;
    if (w.size() == 2 && (w[1] == "connected" || w[1] == "disconnected")) return;
    if (w.size() == 4 && w[1] == "button") {
        check(game::gamepadButtonFromName(w[2], b), where, "no pad button \"" + w[2] + "\"");
        check(w[3] == "down" || w[3] == "up", where, "pad button wants NAME down|up");
        return;
    }
    if (w.size() == 4 && w[1] == "axis") {
        check(game::gamepadAxisFromName(w[2], a), where, "no pad axis \"" + w[2] + "\"");
        // An axis reads -1 to 1; a little past either end (a raw -32768 / 32767) is let in.
        check(parseDecimal(w[3], -kMaxAxis, kMaxAxis).has_value(), where, "pad axis wants NAME VALUE, a number from -1 to 1");
        return;
    }
    // Reached by every other shape, wrong word counts included, such as "pad button NAME" without
    // down or up.
    check(false, where, "pad wants connected|disconnected, button NAME down|up or axis NAME VALUE");
}

// Relies on parse for at least one word. In each branch the word count is tested before any
// argument is indexed, either earlier in the same && chain or by a previous check that throws.
void validate(const ScriptAction& a, const std::string& where) {
    const auto& w = a.words;
    const std::string& act = w[0];
    if (act == "call") {
        check(w.size() == 3 || w.size() == 4, where, "call wants OBJECT BEHAVIOUR.OPERATION [ARG]");
        check(w[2].find('.') != std::string::npos, where, "call wants BEHAVIOUR.OPERATION, such as inputcontrols.Acceldown");
        if (w.size() == 4 && (looksWhole(w[3]) || looksDecimal(w[3])))
            check(isStorable(w[3]), where, "call's number " + w[3] + " is beyond what the game takes (32-bit whole numbers, floats)");
    } else if (act == "set") {
        check(w.size() == 3, where, "set wants Constants.FIELD VALUE");
        // A prefix test: rfind from position 0 can match only at the start. The prefix is 10
        // characters long, hence the substr(10) here and in run.
        check(w[1].rfind("Constants.", 0) == 0, where, "set writes the shared game state only: Constants.FIELD");
        std::string error;
        // `error` is passed by reference, so check reads it after canSetConstantsField has filled
        // it in.
        check(game::canSetConstantsField(w[1].substr(10), w[2], error), where, error);
    } else if (act == "pref") {
        check(w.size() == 3 && isStorable(w[2]), where,
              "pref wants KEY NUMBER: a whole number of 32 bits such as 300, or a decimal such as 0.4");
    } else if (act == "quit") {
        check(w.size() == 1, where, "quit takes nothing");
    } else if (act == "pointer") {
        check(w.size() == 4 && (w[1] == "down" || w[1] == "move" || w[1] == "up"), where, "pointer wants down|move|up X Y");
        check(isPixel(w[2]) && isPixel(w[3]), where, "pointer wants X Y in pixels (within a million)");
    } else if (act == "touch") {
        bool ok = false;
        // The parse result is tested for presence, not value, so finger 0 is accepted; the key
        // code below works the same way.
        check(w.size() == 5 && parseWhole(w[1], 0, 1000), where, "touch wants FINGER began|moved|stationary|ended|canceled X Y");
        phaseFrom(w[2], ok);
        check(ok, where, "touch phase must be began, moved, stationary, ended or canceled");
        check(isPixel(w[3]) && isPixel(w[4]), where, "touch wants X Y in pixels (within a million)");
    } else if (act == "key") {
        check(w.size() == 3 && parseWhole(w[1], 0, kIntMax) && (w[2] == "down" || w[2] == "up"), where, "key wants CODE down|up");
    } else if (act == "pad") {
        validatePad(w, where);
    } else if (act == "release") {
        check(w.size() == 1, where, "release takes nothing");
    } else {
        check(false, where, "unknown action \"" + act + "\" (call, set, pointer, touch, key, pad, release, pref, quit)");
    }
}

} // namespace

Script Script::load(const std::string& file) {
    std::error_code ec;
    // With an error code the query returns false instead of throwing its own exception type, so a
    // missing path is reported like any other script error. Testing for a regular file also stops
    // a directory from being read as an empty script.
    if (!std::filesystem::is_regular_file(file, ec)) throw std::invalid_argument("the script " + file + " is not a file");
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read the script " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file);
}

Script Script::parse(const std::string& text, const std::string& file) {
    Script s;
    s.file_ = file;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++number;
        // The cut is made wherever the '#' stands, even inside a word, so no argument can contain
        // one. Nor can an argument hold a space, since words are split at whitespace.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        const std::string where = file + ":" + std::to_string(number);
        const auto time = parseDecimal(w[0], 0.0, kMaxTime);
        check(time.has_value(), where, "a line starts with its time in seconds, from 0 to 86400");
        check(w.size() >= 2, where, "a time wants an action after it");
        // The time is dropped from the words: "1.5 key 32 down" becomes time 1.5 with key, 32,
        // down, so the action name is at index 0.
        ScriptAction a{*time, number, {w.begin() + 1, w.end()}};
        validate(a, where);
        s.actions_.push_back(std::move(a));
    }
    // runDue stops at the first action not yet due, so the list must be in time order. The sort is
    // stable to keep actions of equal time in file order, such as a key's down before its up.
    std::stable_sort(s.actions_.begin(), s.actions_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return s;
}

// The small slack absorbs rounding in a summed clock: ten steps of 0.1 add up to just under 1.0,
// and an action at 1.0 still runs then. A long frame runs all the actions it passed, in order.
void Script::runDue(double loopTime, engine::Engine& engine) {
    while (next_ < actions_.size() && actions_[next_].time <= loopTime + 1e-9) run(actions_[next_++], engine);
}

void Script::runDue(double loopTime, engine::Engine& engine, const std::function<void(const ScriptAction&)>& ran) {
    while (next_ < actions_.size() && actions_[next_].time <= loopTime + 1e-9) {
        // The cursor moves on before the action runs, so an action that only warns is not tried
        // again.
        const ScriptAction& a = actions_[next_++];
        run(a, engine);
        // Called after the action, and also when it ended in a warning; an empty function is
        // skipped because calling one would throw.
        if (ran) ran(a);
    }
}

void Script::run(const ScriptAction& a, engine::Engine& engine) {
    const auto& w = a.words;
    const std::string where = file_ + ":" + std::to_string(a.line);
    auto warn = [&](const std::string& msg) { std::fprintf(stderr, "pedalrush: %s: %s\n", where.c_str(), msg.c_str()); };
    const std::string& act = w[0];
    if (act == "call") {
        // Splits at the first dot, which validate made sure of: "inputcontrols.Acceldown" splits
        // at index 13.
        const size_t dot = w[2].find('.');
        const std::string behaviour = w[2].substr(0, dot), op = w[2].substr(dot + 1);
        engine::Component* target = nullptr;
        if (engine.hasScene()) {
            // "*" takes the first live, active object that carries the behaviour, in the scene's
            // own order.
            if (w[1] == "*") {
                for (engine::Object* o : engine.scene().objects())
                    if (!o->destroyed() && o->activeInHierarchy())
                        if ((target = o->getComponent(behaviour))) break;
            } else if (engine::Object* o = engine.scene().find(w[1])) {
                target = o->getComponent(behaviour);
            }
        }
        if (!target) return warn("no active object \"" + w[1] + "\" carrying " + behaviour);
        const engine::OpArg arg = w.size() == 4 ? argFrom(w[3]) : engine::OpArg{};
        if (!engine::callOperation(*target, op, arg)) warn(behaviour + " has no operation " + op);
    } else if (act == "set") {
        std::string error;
        if (!game::setConstantsField(w[1].substr(10), w[2], error)) warn(error);
    } else if (act == "pref") {
        if (looksWhole(w[2]))
            engine.settings().setInt(w[1], whole(w[2]));
        else
            engine.settings().setFloat(w[1], static_cast<float>(*parseDecimal(w[2], -kFloatMax, kFloatMax)));
    } else if (act == "quit") {
        // Only raises the flag: other actions due in the same pass still run.
        quit_ = true;
    } else if (act == "pointer") {
        const engine::Vec2 p(pixel(w[2]), pixel(w[3]));
        if (w[1] == "move")
            engine.input().pointerMove(p);
        else
            engine.input().pointerButton(0, w[1] == "down", p);
    } else if (act == "touch") {
        // `ok` is ignored because validate has already refused unknown phases.
        bool ok = false;
        engine.input().touchEvent(whole(w[1]), phaseFrom(w[2], ok), engine::Vec2(pixel(w[3]), pixel(w[4])));
    } else if (act == "key") {
        engine.input().keyEvent(whole(w[1]), w[2] == "down");
    } else if (act == "pad") {
        // Filled by the lookups in the conditions below, and read only when the lookup succeeded.
        engine::GamepadButton b;
        engine::GamepadAxis axis;
        if (w[1] == "connected" || w[1] == "disconnected")
            engine.input().gamepadConnected(w[1] == "connected");
        else if (w[1] == "button" && game::gamepadButtonFromName(w[2], b))
            engine.input().gamepadButton(b, w[3] == "down");
        else if (w[1] == "axis" && game::gamepadAxisFromName(w[2], axis))
            engine.input().gamepadAxis(axis, static_cast<float>(*parseDecimal(w[3], -kMaxAxis, kMaxAxis)));
    } else if (act == "release") {
        engine.input().releaseAll();
    }
}

} // namespace app

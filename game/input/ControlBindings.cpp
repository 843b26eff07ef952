/*
 * Keeps the table that ties ride actions to keys and pad buttons, and guards it so that two
 * actions do not share one. A constant list indexed by RideAction supplies names and defaults;
 * load() lays the saved choices over these and falls back to the defaults on a clash, while
 * bindKey and bindPad refuse a clash and say why. Input queries and the pedals' stunt lookup read
 * the result. Key code 0 and the pad value Count stand for an empty binding throughout, so
 * searches and comparisons have to skip them.
 */
#include "game/input/ControlBindings.h"

#include <cctype>
#include <iterator>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Preferences.h"
#include "engine/core/Translation.h"
#include "game/bike/pedalControls.h"
#include "game/replay/ReplayRecorder.h"

namespace game {

namespace k = engine::key;
using engine::GamepadButton;

namespace {

// One row of the constant list: id goes into the preferences, so renaming it drops saved bindings,
// while label is English text for translation. A 0 in keys is an empty slot.
struct ActionInfo {
    const char* id;
    const char* label;
    int keys[ControlBindings::keysPerAction];
    PadBinding pad;
    // Identifies a stunt to the pedals even after rebinding; 0 marks a ride action.
    int stuntKey;
};

// Rows must stand in the order of RideAction, because info() and the loops below use the enum
// value as the index. Letters are lower-case codes.
const ActionInfo kActions[] = {
    {"accelerate", N_("Accelerate"), {'w', k::UpArrow}, {GamepadButton::A, false}, 0},
    {"brake", N_("Brake"), {'s', k::DownArrow}, {GamepadButton::B, false}, 0},
    {"steerLeft", N_("Steer left"), {'a', k::LeftArrow}, {GamepadButton::DpadLeft, false}, 0},
    {"steerRight", N_("Steer right"), {'d', k::RightArrow}, {GamepadButton::DpadRight, false}, 0},
    {"wheelie", N_("Wheelie"), {k::LeftShift, k::RightShift}, {GamepadButton::X, false}, 0},
    {"pause", N_("Pause"), {k::Escape, 'p'}, {GamepadButton::Start, false}, 0},
    {"bunnyHop", N_("Bunny hop"), {pedalControls::keyBunnyHop, 0}, {GamepadButton::Y, false}, pedalControls::keyBunnyHop},
    {"bunnyShift", N_("Bunny shift"), {pedalControls::keyBunnyShift, 0}, {GamepadButton::B, true}, pedalControls::keyBunnyShift},
    {"turn180", N_("Turn 180"), {pedalControls::keyTurn180, 0}, {GamepadButton::X, true}, pedalControls::keyTurn180},
    {"backFlip", N_("Back flip"), {pedalControls::keyBackFlip, 0}, {GamepadButton::A, true}, pedalControls::keyBackFlip},
    {"manual", N_("Manual"), {pedalControls::keyManual, 0}, {GamepadButton::Y, true}, pedalControls::keyManual},
    {"hold", N_("Hold"), {pedalControls::keyHold, 0}, {GamepadButton::RightShoulder, true}, pedalControls::keyHold},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kActions) == size_t(RideAction::Count));

const ActionInfo& info(RideAction a) { return kActions[int(a)]; }

// Keys the game keeps: the full-screen switch, and the menus' confirm and focus keys.
bool reservedKey(int code) { return code == k::F11 || code == k::Return || code == k::KeypadEnter || code == k::Tab; }

} // namespace

ControlBindings& ControlBindings::active() {
    // Built from the defaults on the first call, so the table is usable even before load() has
    // run.
    static ControlBindings table = defaults();
    return table;
}

ControlBindings ControlBindings::defaults() {
    ControlBindings b;
    for (int i = 0; i < actionCount; ++i) {
        for (int s = 0; s < keysPerAction; ++s) b.keys_[i][s] = kActions[i].keys[s];
        b.pads_[i] = kActions[i].pad;
    }
    return b;
}

const char* ControlBindings::id(RideAction a) { return info(a).id; }
const char* ControlBindings::label(RideAction a) { return info(a).label; }
int ControlBindings::stuntDefaultKey(RideAction a) { return info(a).stuntKey; }

// The pedals ask with a fixed default key and get the current one: with the bunny hop moved to
// 'j', 32 returns 'j'. If the first slot is empty the second answers, and if both are, the result
// is 0. A code that no row has comes back unchanged. Pass a stunt's key, not 0, which would match
// the first ride action.
int ControlBindings::stuntKey(int defaultKey) {
    for (int i = 0; i < actionCount; ++i)
        if (kActions[i].stuntKey == defaultKey) return active().keys_[i][0] ? active().keys_[i][0] : active().keys_[i][1];
    return defaultKey;
}

void ControlBindings::load(const engine::Preferences& prefs) {
    *this = defaults();
    const nlohmann::json& all = prefs.get("bindings");
    if (!all.is_object()) return;
    // Changes are gathered in a copy, so the early returns on a clash leave the defaults set above
    // untouched.
    ControlBindings read = *this;
    for (int i = 0; i < actionCount; ++i) {
        auto it = all.find(kActions[i].id);
        if (it == all.end() || !it->is_object()) continue;
        // The two keys are taken together or not at all: a wrong count or a non-integer keeps both
        // defaults for this action.
        if (auto keys = it->find("keys"); keys != it->end() && keys->is_array() && keys->size() == keysPerAction &&
                                           (*keys)[0].is_number_integer() && (*keys)[1].is_number_integer())
            for (int s = 0; s < keysPerAction; ++s) read.keys_[i][s] = (*keys)[size_t(s)].get<int>();
        if (auto pad = it->find("pad"); pad != it->end() && pad->is_string()) {
            PadBinding p;
            // An empty name means deliberately unbound, and p is still none then. Any other
            // unknown name keeps the default button.
            if (padFromName(pad->get<std::string>(), p) || pad->get<std::string>().empty()) read.pads_[i] = p;
        }
    }
    // A file edited by hand into a clash is not played: the defaults are.
    for (int i = 0; i < actionCount; ++i)
        for (int s = 0; s < keysPerAction; ++s) {
            // Defaults kept for missing entries take part as well: a file that only gives 'w' to
            // the brake clashes with accelerate's default 'w', and the whole file is dropped. The
            // same key in both slots of one action also counts as a clash.
            const int code = read.keys_[i][s];
            if (!code) continue;
            for (int j = 0; j < actionCount; ++j)
                for (int t = 0; t < keysPerAction; ++t)
                    if ((j != i || t != s) && read.keys_[j][t] == code) return;
        }
    // Chords differ from plain buttons here, so A and LB + A can serve two actions; unbound pads
    // may repeat.
    for (int i = 0; i < actionCount; ++i)
        for (int j = i + 1; j < actionCount; ++j)
            if (!read.pads_[i].none() && read.pads_[i] == read.pads_[j]) return;
    *this = read;
}

void ControlBindings::save(engine::Preferences& prefs) const {
    nlohmann::json all = nlohmann::json::object();
    // Writes the whole table, defaults included. An unbound pad is stored as an empty string,
    // which load() reads back as unbound.
    for (int i = 0; i < actionCount; ++i)
        all[kActions[i].id] = {{"keys", {keys_[i][0], keys_[i][1]}}, {"pad", padName(pads_[i])}};
    prefs.set("bindings", std::move(all));
}

bool ControlBindings::held(const engine::Input& in, RideAction a) const {
    // Either key will do. Empty slots are skipped so that code 0 is not asked of the input.
    for (int code : keys_[int(a)])
        if (code && in.key(code)) return true;
    return false;
}

bool ControlBindings::pressed(const engine::Input& in, RideAction a) const {
    for (int code : keys_[int(a)])
        if (code && in.keyDown(code)) return true;
    return false;
}

RideAction ControlBindings::actionOfKey(int code) const {
    // The first match is enough, since load and bindKey keep a key from belonging to two actions.
    // Code 0 finds nothing, even with empty slots in the table.
    for (int i = 0; i < actionCount; ++i)
        for (int c : keys_[i])
            if (c && c == code) return RideAction(i);
    return RideAction::Count;
}

RideAction ControlBindings::actionOfPad(PadBinding p) const {
    // The shoulder flag must match too: by default A alone gives Accelerate and LB + A gives
    // BackFlip.
    for (int i = 0; i < actionCount; ++i)
        if (!p.none() && pads_[i] == p) return RideAction(i);
    return RideAction::Count;
}

bool ControlBindings::bindKey(RideAction a, int slot, int code, std::string& refusal) {
    // A bad slot or code fails without touching refusal, so the caller may have no reason to show.
    // It also means a slot can't be emptied here.
    if (slot < 0 || slot >= keysPerAction || code <= 0) return false;
    if (reservedKey(code)) {
        refusal = engine::fill(engine::tr("{key} is kept for the menus and the window"), {{"key", engine::tr(keyName(code))}});
        return false;
    }
    const RideAction other = actionOfKey(code);
    if (other != RideAction::Count && other != a) {
        refusal = engine::fill(engine::tr("{control} already plays {action}"),
                               {{"control", engine::tr(keyName(code))}, {"action", engine::tr(label(other))}});
        return false;
    }
    int* keys = keys_[int(a)];
    // With 'w' and Up on accelerate, putting Up in slot 0 gives Up and 'w', so no key is doubled
    // or lost. The 1 - slot works only for two keys per action.
    if (keys[1 - slot] == code) keys[1 - slot] = keys[slot]; // the action's two keys swap
    keys[slot] = code;
    // Raised even if the same key was set again; refused calls leave it as it was.
    ++revision_;
    return true;
}

bool ControlBindings::bindPad(RideAction a, PadBinding p, std::string& refusal) {
    if (p.none()) return false;
    // Refused with or without the chord flag, because LB is what turns another button into a
    // chord.
    if (p.button == GamepadButton::LeftShoulder) {
        refusal = engine::tr("LB is kept for the stunt chords");
        return false;
    }
    // Alone, these always play their fixed controls (the chords with LB are free).
    if (!p.withShoulder && (p.button == GamepadButton::RightShoulder || p.button == GamepadButton::DpadUp ||
                            p.button == GamepadButton::DpadDown)) {
        // The condition above lets just three buttons in, so the last case is the d-pad's down.
        const char* fixed = p.button == GamepadButton::RightShoulder ? N_("Wheelie")
                            : p.button == GamepadButton::DpadUp    ? N_("Accelerate")
                                                                   : N_("Brake");
        refusal = engine::fill(engine::tr("{control} always plays {action}"), {{"control", engine::tr(padLabel(p))}, {"action", engine::tr(fixed)}});
        return false;
    }
    const RideAction other = actionOfPad(p);
    if (other != RideAction::Count && other != a) {
        refusal = engine::fill(engine::tr("{control} already plays {action}"),
                               {{"control", engine::tr(padLabel(p))}, {"action", engine::tr(label(other))}});
        return false;
    }
    // Replaces the action's single pad binding, which frees its former button for other actions.
    pads_[int(a)] = p;
    ++revision_;
    return true;
}

// Returns English names; those marked with N_ are translated by the caller. The named cases come
// first, so Space and Slash do not reach the character rule below.
std::string ControlBindings::keyName(int code) {
    switch (code) {
    case 0: return "-";
    case k::Backspace: return N_("Backspace");
    case k::Tab: return N_("Tab");
    case k::Return: return N_("Return");
    case k::Escape: return N_("Escape");
    case k::Space: return N_("Space");
    case k::Delete: return N_("Delete");
    case k::UpArrow: return N_("Up");
    case k::DownArrow: return N_("Down");
    case k::LeftArrow: return N_("Left");
    case k::RightArrow: return N_("Right");
    case k::LeftShift: return N_("Left Shift");
    case k::RightShift: return N_("Right Shift");
    case k::LeftControl: return N_("Left Ctrl");
    case k::RightControl: return N_("Right Ctrl");
    case k::LeftAlt: return N_("Left Alt");
    case k::RightAlt: return N_("Right Alt");
    case k::KeypadEnter: return N_("Keypad Enter");
    case '/': return N_("Slash");
    default: break;
    }
    // Relies on consecutive codes for F1 to F15: F1 + 4 gives F5.
    if (code >= k::F1 && code < k::F1 + 15) return "F" + std::to_string(code - k::F1 + 1);
    if (code >= k::Keypad0 && code <= k::Keypad0 + 9) return "Keypad " + std::to_string(code - k::Keypad0);
    // Printable ASCII shows as its capital, so the stored 'w' reads W. Other codes fall through to
    // their number.
    if (code > 32 && code < 127) return std::string(1, char(std::toupper(code)));
    return "Key " + std::to_string(code);
}

std::string ControlBindings::padName(PadBinding p) {
    // The spelling for the preferences file, kept apart from padLabel so that translation can't
    // change what load() has to read.
    if (p.none()) return "";
    return std::string(p.withShoulder ? "leftshoulder+" : "") + gamepadButtonName(p.button);
}

std::string ControlBindings::padLabel(PadBinding p) {
    // Must follow the order of GamepadButton; the assert below checks only the length.
    static const char* const labels[] = {"A", "B", "X", "Y", N_("Back"), N_("Start"), "LB", "RB",
                                         N_("D-pad up"), N_("D-pad down"), N_("D-pad left"), N_("D-pad right")};
    static_assert(std::size(labels) == size_t(GamepadButton::Count));
    // Has to come before the lookup, as Count would index one past the end of labels.
    if (p.none()) return "-";
    return std::string(p.withShoulder ? "LB + " : "") + labels[int(p.button)];
}

bool ControlBindings::padFromName(const std::string& name, PadBinding& p) {
    const std::string chord = "leftshoulder+";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    const bool with = name.rfind(chord, 0) == 0;
    engine::GamepadButton b;
    // On failure p stays as it was; load() relies on this to take an empty name as no button.
    if (!gamepadButtonFromName(with ? name.substr(chord.size()) : name, b)) return false;
    p = {b, with};
    return true;
}

} // namespace game

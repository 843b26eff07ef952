#pragma once
// Which keys and controller buttons play each ride action and stunt: two keys and one pad
// button per action, kept in the desktop preferences under "bindings". The table is the
// game's one copy (`active()`): DesktopControls reads the ride actions from it, the pedals
// read their stunt keys through `stuntKey`, and the settings screen rebinds.
//
// A pad binding is a button, or a chord of the left shoulder and a button (the stunts).
// Some controls are not in the table and always work: the triggers (accelerate, brake),
// the d-pad's up and down, the left stick (steering), the right shoulder (wheelie).
#include <algorithm>
#include <iterator>
#include <string>

#include "engine/input/Gamepad.h"

namespace engine {
class Input;
class Preferences;
} // namespace engine

namespace game {

enum class RideAction {
    Accelerate, Brake, SteerLeft, SteerRight, Wheelie, Pause,
    BunnyHop, BunnyShift, Turn180, BackFlip, Manual, Hold,
    Count
};

struct PadBinding {
    engine::GamepadButton button = engine::GamepadButton::Count; // Count: none
    bool withShoulder = false;                                   // left shoulder held with it
    bool operator==(const PadBinding&) const = default;
    bool none() const { return button == engine::GamepadButton::Count; }
};

class ControlBindings {
public:
    static constexpr int keysPerAction = 2;
    static constexpr int actionCount = int(RideAction::Count);

    // The table the game plays with, loaded from the preferences at launch.
    static ControlBindings& active();
    static ControlBindings defaults();

    static const char* id(RideAction a);    // "accelerate": the preferences' name
    // "Accelerate": the settings screen's, in English (a label shows it translated; see
    // engine/core/Translation.h). keyName and padLabel name keys and buttons the same way; the
    // refusals of bindKey and bindPad come translated.
    static const char* label(RideAction a);
    // The key the pedals listen for, for a stunt (Space for the bunny hop); 0 for a ride action.
    static int stuntDefaultKey(RideAction a);
    static bool isStunt(RideAction a) { return stuntDefaultKey(a) != 0; }
    // The key bound now to the stunt whose default key is `defaultKey` (its first key).
    static int stuntKey(int defaultKey);

    // Entries that are missing or unreadable keep their defaults.
    void load(const engine::Preferences& prefs);
    void save(engine::Preferences& prefs) const;

    int key(RideAction a, int slot) const { return keys_[int(a)][slot]; }
    PadBinding pad(RideAction a) const { return pads_[int(a)]; }
    bool held(const engine::Input& in, RideAction a) const;
    bool pressed(const engine::Input& in, RideAction a) const;
    // The action a key or pad binding belongs to; Count for none.
    RideAction actionOfKey(int code) const;
    RideAction actionOfPad(PadBinding p) const;

    // Rebinding; refused (false, with the reason in `refusal`) when another action has the
    // key or button, or for a key the game keeps for itself.
    bool bindKey(RideAction a, int slot, int code, std::string& refusal);
    bool bindPad(RideAction a, PadBinding p, std::string& refusal);

    static std::string keyName(int code);
    static std::string padName(PadBinding p);  // "leftshoulder+a": the preferences' spelling
    static std::string padLabel(PadBinding p); // "LB + A": the settings screen's
    static bool padFromName(const std::string& name, PadBinding& p);

    // Counts the changes to the table, so a reader can tell that its copy of a key is stale.
    int revision() const { return revision_; }

    bool operator==(const ControlBindings& o) const {
        return std::equal(&keys_[0][0], &keys_[0][0] + actionCount * keysPerAction, &o.keys_[0][0]) &&
               std::equal(std::begin(pads_), std::end(pads_), std::begin(o.pads_));
    }
    ControlBindings& operator=(const ControlBindings& o) {
        std::copy(&o.keys_[0][0], &o.keys_[0][0] + actionCount * keysPerAction, &keys_[0][0]);
        std::copy(std::begin(o.pads_), std::end(o.pads_), std::begin(pads_));
        ++revision_;
        return *this;
    }
    ControlBindings() = default;
    ControlBindings(const ControlBindings& o) { *this = o; }

private:
    int keys_[actionCount][keysPerAction] = {};
    PadBinding pads_[actionCount];
    int revision_ = 0;
};

} // namespace game

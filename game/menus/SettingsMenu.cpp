/*
 * Drives the settings screen: it finds its controls by path below its own object, shows the
 * preferences in them and writes back what the player changes. Most operations change a setting
 * and then call refresh(), which redraws the rows; the sliders are polled in update() instead.
 * Rebinding is a small state machine: CaptureKey() or CapturePad() arms it and suspends menu
 * navigation, update() waits for the input, and stopCapture() ends it. capture_ at
 * RideAction::Count means nothing is awaited; captureSlot_ holds a key slot, or -1 for the pad.
 */
#include "game/menus/SettingsMenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Window.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Translation.h"
#include "game/menus/UIManager.h"
#include "game/state/DesktopPrefs.h"
#include "game/state/GameReadouts.h"

namespace game {

ENGINE_REGISTER(SettingsMenu, "SettingsMenu") {
    t.field(ENGINE_MEMBER(onColor)).field(ENGINE_MEMBER(offColor)).field(ENGINE_MEMBER(waitingColor));
    t.op(ENGINE_MEMBER(ToggleFullscreen))
        .op(ENGINE_MEMBER(NextSize))
        .op(ENGINE_MEMBER(Quality))
        .op(ENGINE_MEMBER(ToggleTouchButtons))
        .op(ENGINE_MEMBER(CaptureKey))
        .op(ENGINE_MEMBER(CapturePad))
        .op(ENGINE_MEMBER(ResetControls))
        .op(ENGINE_MEMBER(NextLanguage))
        .op(ENGINE_MEMBER(Back));
}

namespace {

using engine::Window;

// Count stands for an unknown id, and callers have to test for it before they use the result as an
// action.
RideAction actionById(const std::string& id) {
    for (int i = 0; i < ControlBindings::actionCount; ++i)
        if (id == ControlBindings::id(RideAction(i))) return RideAction(i);
    return RideAction::Count;
}

void clickSound() {
    if (UIManager::Instance) UIManager::Instance->btnsound();
}

// The settings screen as the player sees it, for the runner's state dump.
[[maybe_unused]] const bool settingsReadout = addReadout("settingsMenu", [](engine::Engine& e) -> nlohmann::json {
    auto* s = e.hasScene() ? e.scene().findObjectOfType<SettingsMenu>() : nullptr;
    if (!s) return nullptr;
    // Taken from the captions on the screen and not from the binding table, so the dump shows what
    // is really drawn.
    nlohmann::json bindings = nlohmann::json::object();
    for (int i = 0; i < ControlBindings::actionCount; ++i) {
        const std::string id = ControlBindings::id(RideAction(i));
        bindings[id] = {s->caption("Panel/Bindings/" + id + "/Key0"), s->caption("Panel/Bindings/" + id + "/Key1"),
                        s->caption("Panel/Bindings/" + id + "/Pad")};
    }
    return {{"mode", s->caption("Panel/Display/Mode")}, {"size", s->caption("Panel/Display/Size")},
            {"music", s->caption("Panel/Music/Value")}, {"effects", s->caption("Panel/Effects/Value")},
            {"touch", s->caption("Panel/Touch/Toggle")}, {"language", s->caption("Panel/Language/Toggle")},
            {"message", s->message()},
            {"capturing", s->capturing()}, {"bindings", bindings}};
});

} // namespace

// Walks down one child name per path segment. "Panel/Music/Value" is cut at 5 and 11 into three
// names, each looked up among the direct children of the last match. A name that is not found
// makes t null, which ends the walk and returns null.
engine::Object* SettingsMenu::part(const std::string& path) const {
    engine::Transform* t = &transform();
    size_t from = 0;
    while (t && from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        engine::Transform* next = nullptr;
        // The search does not stop at a match, so among children of the same name the last one is
        // taken.
        for (engine::Transform* c : t->children())
            if (c->object().name() == name) next = c;
        t = next;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return t ? &t->object() : nullptr;
}

// Tries the object's own Text and then that of its first child, so one path works for a plain
// label and for a button with its label inside. A missing part or text gives an empty string.
std::string SettingsMenu::caption(const std::string& path) const {
    engine::Object* o = part(path);
    if (!o) return {};
    if (auto* text = o->getComponent<engine::Text>()) return text->text;
    engine::Transform* c = o->transform().childCount() > 0 ? o->transform().child(0) : nullptr;
    auto* text = c ? c->object().getComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string();
}

// Searches in the same order as caption(), so a value set here is the one read back there. A path
// that leads nowhere is ignored.
void SettingsMenu::setCaption(const std::string& path, const std::string& value) {
    engine::Object* o = part(path);
    if (!o) return;
    engine::Text* text = o->getComponent<engine::Text>();
    if (!text && o->transform().childCount() > 0) text = o->transform().child(0)->object().getComponent<engine::Text>();
    if (text) text->text = value;
}

void SettingsMenu::start() {
    auto slider = [&](const char* path) {
        engine::Object* o = part(path);
        return engine::Handle<engine::Slider>(o ? o->getComponent<engine::Slider>() : nullptr);
    };
    music_ = slider("Panel/Music/Slider");
    effects_ = slider("Panel/Effects/Slider");
    // The sliders start where the preferences stand; only a change of the player's is written.
    musicShown_ = prefs::volumePercent(engine(), prefs::musicVolume);
    effectsShown_ = prefs::volumePercent(engine(), prefs::effectsVolume);
    // update() rounds the slider back to a whole percent and finds the number noted above, so
    // placing the handle does not count as a change.
    if (engine::Slider* s = music_.get()) s->setValue(float(musicShown_));
    if (engine::Slider* s = effects_.get()) s->setValue(float(effectsShown_));
    refresh();
}

void SettingsMenu::onDestroy() {
    // Navigation is suspended for the whole interface, not just this menu. If the menu goes away
    // in the middle of a capture, nobody else would switch it back on.
    if (capturing()) engine().ui().setNavigationSuspended(false);
}

void SettingsMenu::refresh() {
    engine::Preferences& p = engine().preferences();
    // The fallbacks used here (windowed, 1280 x 720, touch buttons shown) are repeated in the
    // operations below. They have to agree, or the first press would start from another state than
    // the one on screen.
    setCaption("Panel/Display/Mode", p.getBool(Window::fullscreenKey, false) ? N_("FULL SCREEN") : N_("WINDOWED"));
    setCaption("Panel/Display/Size", std::to_string(p.getInt(Window::widthKey, 1280)) + " x " +
                                         std::to_string(p.getInt(Window::heightKey, 720)));
    setCaption("Panel/Touch/Toggle", p.getBool(prefs::touchButtons, true) ? N_("SHOWN") : N_("HIDDEN"));
    setCaption("Panel/Language/Toggle", languageCaption(p.getString(prefs::language, "")));
    // Lit by the engine's current level and not by the stored preference; a level other than these
    // three lights no button.
    const struct { const char* name; int level; } levels[] = {{"Low", 0}, {"Medium", 2}, {"High", 5}};
    for (const auto& l : levels)
        if (engine::Object* o = part(std::string("Panel/Graphics/") + l.name))
            if (auto* image = o->getComponent<engine::Image>()) image->color = engine().qualityLevel() == l.level ? onColor : offColor;
    showVolume(prefs::musicVolume, "Music");
    showVolume(prefs::effectsVolume, "Effects");
    refreshBindings();
}

// A language by its own name, as its speakers look for it; the system's choice in the player's.
std::string SettingsMenu::languageCaption(const std::string& code) {
    if (code.empty()) return N_("SYSTEM");
    static const std::pair<const char*, const char*> names[] = {{"en", "ENGLISH"}, {"de", "DEUTSCH"}, {"fr", "FRANÇAIS"}};
    for (const auto& [c, name] : names)
        if (code == c) return name;
    // A language without an entry above is shown as its code in capitals, "it" as "IT". The cast
    // is needed because toupper is undefined for negative char values.
    std::string upper = code;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

void SettingsMenu::showVolume(const char* key, const char* row) {
    setCaption(std::string("Panel/") + row + "/Value", std::to_string(prefs::volumePercent(engine(), key)) + " %");
}

// Redraws every row, not just the one being captured, so a cell that has stopped waiting gets its
// binding and its colour back, and a change the table made to another action shows too.
void SettingsMenu::refreshBindings() {
    const ControlBindings& table = ControlBindings::active();
    for (int i = 0; i < ControlBindings::actionCount; ++i) {
        const RideAction a = RideAction(i);
        const std::string row = std::string("Panel/Bindings/") + ControlBindings::id(a) + "/";
        for (int s = 0; s < ControlBindings::keysPerAction; ++s) {
            const bool waiting = capture_ == a && captureSlot_ == s;
            setCaption(row + "Key" + std::to_string(s), waiting ? N_("press a key") : ControlBindings::keyName(table.key(a, s)));
            if (engine::Object* o = part(row + "Key" + std::to_string(s)))
                if (auto* image = o->getComponent<engine::Image>()) image->color = waiting ? waitingColor : offColor;
        }
        // A negative slot marks the pad cell. The key cells count from 0 and so cannot match it,
        // which keeps a single cell waiting at a time.
        const bool waiting = capture_ == a && captureSlot_ < 0;
        setCaption(row + "Pad", waiting ? N_("press a button") : ControlBindings::padLabel(table.pad(a)));
        if (engine::Object* o = part(row + "Pad"))
            if (auto* image = o->getComponent<engine::Image>()) image->color = waiting ? waitingColor : offColor;
    }
}

void SettingsMenu::update() {
    // The sliders: each step is heard at once and kept.
    auto follow = [&](const engine::Handle<engine::Slider>& s, int& shown, const char* key, const char* row) {
        const engine::Slider* slider = s.get();
        if (!slider) return;
        // Whole percents only: 49.6 becomes 50, and a move on to 50.3 is then no change and writes
        // nothing.
        const int v = int(std::lround(slider->value()));
        if (v == shown) return;
        shown = v;
        // Comes before applyVolumes() and showVolume(), neither of which is handed the new number.
        engine().preferences().set(key, v);
        prefs::applyVolumes(engine());
        showVolume(key, row);
    };
    follow(music_, musicShown_, prefs::musicVolume, "Music");
    follow(effects_, effectsShown_, prefs::effectsVolume, "Effects");

    // Listening begins one frame after the capture was armed, so the press that chose the cell is
    // not taken as the new binding. Armed in frame 100, it first looks at input in frame 101.
    if (!capturing() || engine().time().frameCount <= captureFrame_) return;
    const engine::Input& in = engine().input();
    const engine::Gamepad& pad = in.gamepad();
    // Tested before any binding, so Escape and the pad's Back always cancel and cannot be bound
    // from this screen. A left click or a touch gives up as well.
    if (in.keyDown(engine::key::Escape) || pad.buttonDown(engine::GamepadButton::Back) || in.mouseButtonDown(0) ||
        in.touchCount() > 0) {
        message_ = engine::tr("Left as it was");
        stopCapture();
        return;
    }
    ControlBindings& table = ControlBindings::active();
    std::string refusal;
    if (captureSlot_ >= 0) {
        // A code of 0 means no key went down this frame, and the capture goes on waiting.
        if (const int code = in.firstKeyDown()) {
            const bool ok = table.bindKey(capture_, captureSlot_, code, refusal);
            bound(ok, refusal, ControlBindings::keyName(code));
        }
        return;
    }
    for (int b = 0; b < int(engine::GamepadButton::Count); ++b) {
        const auto button = engine::GamepadButton(b);
        // The left shoulder is only the modifier of a chord, so pressing it does not end the
        // capture. If several other buttons go down in one frame, the lowest in the enumeration
        // wins.
        if (!pad.buttonDown(button) || button == engine::GamepadButton::LeftShoulder) continue;
        // The second value says whether the shoulder is held at the moment of the press: the same
        // button gives true with it and false without.
        const PadBinding p{button, pad.button(engine::GamepadButton::LeftShoulder)};
        const bool ok = table.bindPad(capture_, p, refusal);
        bound(ok, refusal, ControlBindings::padLabel(p));
        return;
    }
}

// Ends a capture with its outcome, whether taken or refused; after a refusal the player has to
// choose the cell again. Only a successful change is saved.
void SettingsMenu::bound(bool ok, const std::string& refusal, const std::string& what) {
    if (ok) {
        ControlBindings::active().save(engine().preferences());
        // Names the action through capture_, so it has to be built before stopCapture() resets
        // that to Count.
        message_ = engine::fill(engine::tr("{action}: {control}"), {{"action", engine::tr(ControlBindings::label(capture_))}, {"control", engine::tr(what)}});
    } else {
        message_ = engine::fill(engine::tr("{reason}: not changed"), {{"reason", refusal}});
    }
    stopCapture();
}

// Expects message_ to be set already, since it puts that text on the screen. capture_ is cleared
// before the rows are redrawn, or the cell would go on showing its prompt.
void SettingsMenu::stopCapture() {
    capture_ = RideAction::Count;
    engine().ui().setNavigationSuspended(false);
    setCaption("Panel/Message", message_);
    refreshBindings();
}

// Takes an action id with an optional slot after a slash. An unknown id returns before the click
// and leaves the present state alone.
void SettingsMenu::CaptureKey(const std::string& which) {
    const size_t slash = which.find('/');
    const RideAction a = actionById(which.substr(0, slash));
    // No slash means slot 0. "/1" gives 1, "/7" is clamped to 1, and text that is not a number
    // becomes 0 through atoi.
    const int slot = slash == std::string::npos ? 0 : std::clamp(std::atoi(which.c_str() + slash + 1), 0, 1);
    if (a == RideAction::Count) return;
    clickSound();
    capture_ = a;
    captureSlot_ = slot;
    captureFrame_ = engine().time().frameCount;
    engine().ui().setNavigationSuspended(true);
    message_ = engine::fill(engine::tr("Press a key for {action} (Escape leaves it)"), {{"action", engine::tr(ControlBindings::label(a))}});
    setCaption("Panel/Message", message_);
    refreshBindings();
}

void SettingsMenu::CapturePad(const std::string& id) {
    const RideAction a = actionById(id);
    if (a == RideAction::Count) return;
    clickSound();
    capture_ = a;
    // Sends update() to the pad branch and makes refreshBindings() prompt in the pad cell instead
    // of a key cell.
    captureSlot_ = -1;
    captureFrame_ = engine().time().frameCount;
    engine().ui().setNavigationSuspended(true);
    // Only stunts are told about the chord; the wait itself is the same for both kinds of action.
    message_ = engine::fill(ControlBindings::isStunt(a) ? engine::tr("Press a pad button for {action}, the left shoulder held for a chord (Back leaves it)")
                                                        : engine::tr("Press a pad button for {action} (Back leaves it)"),
                            {{"action", engine::tr(ControlBindings::label(a))}});
    setCaption("Panel/Message", message_);
    refreshBindings();
}

void SettingsMenu::ResetControls() {
    clickSound();
    // Replaces the whole table, keys and pad alike, and the next line saves it at once; there is
    // no step back to the player's own bindings.
    ControlBindings::active() = ControlBindings::defaults();
    ControlBindings::active().save(engine().preferences());
    message_ = engine::tr("Every control is back to its first keys and buttons");
    setCaption("Panel/Message", message_);
    refreshBindings();
}

void SettingsMenu::NextLanguage() {
    clickSound();
    engine::Preferences& p = engine().preferences();
    // The system's choice first, then English and the translations (the pseudo-locale is for
    // layout checks, chosen through LANGUAGE or the preferences file only).
    std::vector<std::string> order{"", engine::language::source};
    // The source language is already second in the list, so it is skipped here to keep it from
    // coming round twice.
    for (const std::string& code : engine::language::available())
        if (code != engine::language::pseudo && code != engine::language::source) order.push_back(code);
    const std::string now = p.getString(prefs::language, "");
    const auto at = std::find(order.begin(), order.end(), now);
    // Steps on and wraps at the end. If available() adds de and then fr, the order is system,
    // English, de, fr, and fr leads back to system. A stored code that is not in the list also
    // starts over at the front; that test comes first, because the end must not be stepped past.
    const std::string next = at == order.end() || at + 1 == order.end() ? order.front() : *(at + 1);
    // The system's choice is kept as a missing entry, which reads back as the empty string used
    // for it in the list.
    if (next.empty()) p.remove(prefs::language);
    else p.set(prefs::language, next);
    // Applied before refresh(), so that the captions are set again with the new language already
    // in force.
    prefs::applyLanguage(engine());
    refresh();
}

void SettingsMenu::ToggleFullscreen() {
    clickSound();
    engine::Preferences& p = engine().preferences();
    const bool on = !p.getBool(Window::fullscreenKey, false);
    const int w = p.getInt(Window::widthKey, 1280), h = p.getInt(Window::heightKey, 720);
    // The stored size goes along unchanged, so only the mode differs. With a handler present
    // nothing is stored here, and since refresh() reads the preference, the handler has to keep it
    // for the caption to follow. Without one, the preference alone is changed.
    if (engine().setWindowMode) engine().setWindowMode(on, w, h);
    else p.set(Window::fullscreenKey, on);
    refresh();
}

void SettingsMenu::NextSize() {
    clickSound();
    engine::Preferences& p = engine().preferences();
    const int w = p.getInt(Window::widthKey, 1280), h = p.getInt(Window::heightKey, 720);
    // A stored size that is not in the table, such as one from a window dragged by hand, goes to
    // the first entry. The remainder takes the last entry back to the first: with four sizes,
    // index 3 gives 4 % 4 = 0.
    int next = 0;
    for (int i = 0; i < sizeCount; ++i)
        if (sizes[i][0] == w && sizes[i][1] == h) next = (i + 1) % sizeCount;
    const bool full = p.getBool(Window::fullscreenKey, false);
    // As in ToggleFullscreen(), the handler gets the complete state, and the two preferences are
    // written here only when there is none.
    if (engine().setWindowMode) {
        engine().setWindowMode(full, sizes[next][0], sizes[next][1]);
    } else {
        p.set(Window::widthKey, sizes[next][0]);
        p.set(Window::heightKey, sizes[next][1]);
    }
    refresh();
}

// The same levels as the main menu's buttons; the choice is kept for the next launch.
void SettingsMenu::Quality(int level) {
    clickSound();
    // The level comes from the button's binding; a value without a button of its own would leave
    // all three unlit, so it is turned away.
    if (level != 0 && level != 2 && level != 5) return;
    engine().setQualityLevel(level);
    engine().preferences().set(prefs::qualityLevel, level);
    refresh();
}

void SettingsMenu::ToggleTouchButtons() {
    clickSound();
    engine::Preferences& p = engine().preferences();
    // The fallback of true matches the one in refresh(), so the first press on a fresh install
    // hides the buttons.
    p.set(prefs::touchButtons, !p.getBool(prefs::touchButtons, true));
    refresh();
}

void SettingsMenu::Back() {
    clickSound();
    // Nothing is left to save, as each change was stored when it was made. A capture still waiting
    // is closed by onDestroy().
    scene().destroy(object());
}

} // namespace game

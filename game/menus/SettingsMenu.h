#pragma once
// The settings screen (the menu template "Settings"), opened from the main menu and the pause
// panel over whatever is showing: the window's mode and size, the music and effects volumes,
// the graphics level, whether the ride's touch buttons show, and the keys and pad buttons of
// every ride action and stunt. Everything is kept in the desktop preferences at once.
//
// Rebinding: a binding's button waits for the next key (or pad button; a chord with the left
// shoulder for the stunts) and takes it, unless another action has it (the message line says
// which); Escape, the pad's Back or a click elsewhere gives up. Reset puts every control back.
//
// The template's parts are found by name under its root: "Panel/Display/Mode",
// "Panel/Display/Size", "Panel/Graphics/Low|Medium|High", "Panel/Music/Slider|Value",
// "Panel/Effects/Slider|Value", "Panel/Touch/Toggle", "Panel/Bindings/<action id>/Key0|Key1|Pad"
// and "Panel/Message"; a button's caption is the Text of its first child.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/input/ControlBindings.h"

namespace engine {
class Slider;
class Text;
class Image;
} // namespace engine

namespace game {

class SettingsMenu : public engine::Behaviour {
public:
    engine::Vec4 onColor{0.2f, 0.66f, 0.36f, 1.0f};    // the graphics level in use
    engine::Vec4 offColor{0.2f, 0.42f, 0.78f, 1.0f};
    engine::Vec4 waitingColor{0.95f, 0.3f, 0.25f, 1.0f}; // a binding waiting for its key

    // The window sizes offered, in turn.
    static constexpr int sizeCount = 4;
    static constexpr int sizes[sizeCount][2] = {{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 576}};

    void start() override;
    void update() override;
    void onDestroy() override;

    // Button operations.
    void ToggleFullscreen();
    void NextSize();
    void Quality(int level);
    void ToggleTouchButtons();
    void CaptureKey(const std::string& actionAndSlot); // "accelerate/0"
    void CapturePad(const std::string& action);        // "accelerate"
    void ResetControls();
    // The next language: the system's, then each shipped one; shown at once and kept.
    void NextLanguage();
    static std::string languageCaption(const std::string& code);
    void Back();

    // What the screen shows, for tests and the state dump.
    std::string caption(const std::string& path) const;
    const std::string& message() const { return message_; }
    bool capturing() const { return capture_ != RideAction::Count; }

private:
    engine::Object* part(const std::string& path) const;
    void setCaption(const std::string& path, const std::string& text);
    void refresh();
    void refreshBindings();
    void showVolume(const char* key, const char* row);
    void stopCapture();
    void bound(bool ok, const std::string& refusal, const std::string& what);

    engine::Handle<engine::Slider> music_, effects_;
    int musicShown_ = -1, effectsShown_ = -1;
    RideAction capture_ = RideAction::Count;
    int captureSlot_ = 0; // 0 or 1 for keys, -1 for the pad
    long captureFrame_ = 0;
    std::string message_;
};

} // namespace game

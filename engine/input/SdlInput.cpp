/*
 * Translates SDL events into calls on the engine's Input, which is held by reference and must
 * outlive this object. handle() takes one event at a time, converts positions with the sizes last
 * given to setScreen, maps keys, buttons and axes to the engine's numbers through the lookup
 * functions, and passes the result on. Open controllers stay in pads_ from their added event until
 * their removed event or destruction. They feed one shared gamepad state, since the id of the
 * sending controller is not passed along.
 */
#include "engine/input/SdlInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace engine {

namespace {

// Gives -1 for buttons the engine has no counterpart for, such as the guide button. Callers test
// for >= 0 rather than non-zero, so an enumerator of value 0 still counts.
int padButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return int(GamepadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return int(GamepadButton::B);
    case SDL_CONTROLLER_BUTTON_X: return int(GamepadButton::X);
    case SDL_CONTROLLER_BUTTON_Y: return int(GamepadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK: return int(GamepadButton::Back);
    case SDL_CONTROLLER_BUTTON_START: return int(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return int(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return int(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return int(GamepadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return int(GamepadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return int(GamepadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return int(GamepadButton::DpadRight);
    default: return -1;
    }
}

int padAxis(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return int(GamepadAxis::LeftX);
    case SDL_CONTROLLER_AXIS_LEFTY: return int(GamepadAxis::LeftY);
    case SDL_CONTROLLER_AXIS_RIGHTX: return int(GamepadAxis::RightX);
    case SDL_CONTROLLER_AXIS_RIGHTY: return int(GamepadAxis::RightY);
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return int(GamepadAxis::LeftTrigger);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return int(GamepadAxis::RightTrigger);
    default: return -1;
    }
}

} // namespace

int SdlInput::addMappingsFrom(const std::filesystem::path& file, std::string& note) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be checked counts as missing:
    // the result is 0 and note is left untouched.
    if (!std::filesystem::exists(file, ec)) return 0;
    const int n = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    if (n < 0) {
        note = "the controller mappings in " + file.string() + " could not be read (" + SDL_GetError() + ")";
        return 0;
    }
    note = "read " + std::to_string(n) + " controller mapping" + (n == 1 ? "" : "s") + " from " + file.string();
    return n;
}

SdlInput::SdlInput(Input& input) : input_(input) { input_.setTouchScreen(SDL_GetNumTouchDevices() > 0); }

// pads_ owns the open controllers, so this must run before SDL's controller subsystem is shut
// down.
SdlInput::~SdlInput() {
    for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
}

// handle() divides by the window size, so a size of 0 is raised to 1. Call this again whenever the
// window or its surface changes size, or positions will be scaled by the old ratio.
void SdlInput::setScreen(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowW_ = std::max(1, windowWidth);
    windowH_ = std::max(1, windowHeight);
    pixelW_ = std::max(1, pixelWidth);
    pixelH_ = std::max(1, pixelHeight);
}

int SdlInput::keyCode(SDL_Keycode k) {
    // SDL's codes below 128 are ASCII, as are the game's, so only capitals need changing: 'A' (65)
    // becomes 97.
    if (k > 0 && k < 128) return (k >= 'A' && k <= 'Z') ? k - 'A' + 'a' : int(k);
    if (k >= SDLK_F1 && k <= SDLK_F12) return key::F1 + int(k - SDLK_F1);
    // SDL numbers the keypad 1 to 9 and then 0, so 0 needs its own case below. Keypad 7 gives 256
    // + 1 + 6 = 263.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return key::Keypad0 + 1 + int(k - SDLK_KP_1);
    switch (k) {
    case SDLK_KP_0: return key::Keypad0;
    case SDLK_KP_PERIOD: return key::KeypadPeriod;
    case SDLK_KP_DIVIDE: return key::KeypadDivide;
    case SDLK_KP_MULTIPLY: return key::KeypadMultiply;
    case SDLK_KP_MINUS: return key::KeypadMinus;
    case SDLK_KP_PLUS: return key::KeypadPlus;
    case SDLK_KP_ENTER: return key::KeypadEnter;
    case SDLK_KP_EQUALS: return key::KeypadEquals;
    case SDLK_UP: return key::UpArrow;
    case SDLK_DOWN: return key::DownArrow;
    case SDLK_RIGHT: return key::RightArrow;
    case SDLK_LEFT: return key::LeftArrow;
    case SDLK_INSERT: return key::Insert;
    case SDLK_HOME: return key::Home;
    case SDLK_END: return key::End;
    case SDLK_PAGEUP: return key::PageUp;
    case SDLK_PAGEDOWN: return key::PageDown;
    case SDLK_RSHIFT: return key::RightShift;
    case SDLK_LSHIFT: return key::LeftShift;
    case SDLK_RCTRL: return key::RightControl;
    case SDLK_LCTRL: return key::LeftControl;
    case SDLK_RALT: return key::RightAlt;
    case SDLK_LALT: return key::LeftAlt;
    default: return 0;
    }
}

bool SdlInput::handle(const SDL_Event& e) {
    const float sx = float(pixelW_) / float(windowW_), sy = float(pixelH_) / float(windowH_);
    // Mouse events come in window units with y down. The half moves the point to the centre of its
    // unit before scaling: with an 800x600 window on a 1600x1200 surface, (0, 0) becomes (1,
    // 1199).
    auto mouseAt = [&](int x, int y) { return Vec2((float(x) + 0.5f) * sx, float(pixelH_) - (float(y) + 0.5f) * sy); };
    // SDL gives finger positions as fractions of the window, so the window size plays no part: y =
    // 0.25 on a 1200 pixel surface becomes 900.
    auto fingerAt = [&](float x, float y) { return Vec2(x * float(pixelW_), (1.0f - y) * float(pixelH_)); };
    switch (e.type) {
    case SDL_MOUSEMOTION:
        // Fingers arrive as touches of their own; SDL's mouse copies of them would press twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        input_.pointerMove(mouseAt(e.motion.x, e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        // Other mouse buttons get -1 and are dropped here, yet still count as handled input.
        if (b >= 0) input_.pointerButton(b, e.type == SDL_MOUSEBUTTONDOWN, mouseAt(e.button.x, e.button.y));
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse of the mouse check above: touches that SDL makes up from the mouse are
        // skipped, because the mouse events already drive the pointer.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP   ? TouchPhase::Ended : TouchPhase::Moved;
        input_.touchEvent(int(e.tfinger.fingerId), phase, fingerAt(e.tfinger.x, e.tfinger.y));
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Held keys repeat; the game counts one press.
        if (e.key.repeat) return true;
        // Code 0 means the game does not know the key, so nothing is sent.
        if (const int code = keyCode(e.key.keysym.sym)) input_.keyEvent(code, e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In an added event `which` is a device index, while in a removed event it is an instance
        // id. That is why removal compares joystick instance ids.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_.push_back(c);
            input_.gamepadConnected(true);
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (size_t i = 0; i < pads_.size(); ++i)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
                SDL_GameControllerClose(pads_[i]);
                pads_.erase(pads_.begin() + long(i));
                break;
            }
        // Input still sees a gamepad as connected while another controller remains open.
        input_.gamepadConnected(!pads_.empty());
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const int b = padButton(e.cbutton.button); b >= 0)
            input_.gamepadButton(GamepadButton(b), e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (const int a = padAxis(e.caxis.axis); a >= 0) {
            // Scales the signed 16-bit value to about -1 to 1. A stick pushed fully up reads about
            // -32767 in SDL and so ends as +1 after the flip.
            float v = float(e.caxis.value) / 32767.0f;
            if (a == int(GamepadAxis::LeftY) || a == int(GamepadAxis::RightY)) v = -v; // up is +y
            input_.gamepadAxis(GamepadAxis(a), v);
        }
        return true;
    case SDL_WINDOWEVENT:
        // Key releases go to another window once focus is lost, so held keys would otherwise stay
        // down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.releaseAll();
        return false;
    default:
        return false;
    }
}

} // namespace engine

#pragma once
// The ride HUD's touch buttons on a desktop: they stay for touch screens, but on a machine
// with no touch screen they fade to a light outline once a key or a game controller has been
// used, and come back at the first touch or click. Whatever presses a control (key, pad,
// finger or mouse) lights the on-screen button that sets the same flag.
//
// The buttons are the elements under this object with pointer bindings (an event trigger)
// and an image that is not fully transparent; which flag lights one follows from the
// operation its "down" binding calls, and a key button (the stunts) lights while its key is
// held.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine { class KitKeyButton; }

namespace game {

class TouchButtons : public engine::Behaviour {
public:
    float fadeSeconds = 0.3f;                       // real seconds to fade out or back
    engine::Vec4 outlineColor{1.0f, 1.0f, 1.0f, 0.5f};
    float outlineWidth = 3.0f;                       // canvas units
    float fadedLabelAlpha = 0.55f;                   // labels of outlined buttons
    float litWhiteness = 0.4f;                       // how far a lit button turns to white

    // The flag a button's "down" operation sets; nullptr for one that sets none.
    static bool* flagPressedBy(std::string_view downOperation);
    // 1 while the buttons are shown in full, 0 when faded to outlines.
    float shown() const { return shown_; }
    // The player switched the touch buttons off in the settings.
    bool hidden() const { return hidden_; }

    void start() override;
    void update() override;

private:
    struct Label {
        engine::Handle<engine::Text> text;
        engine::Vec4 color;
    };
    struct Control {
        engine::Handle<engine::Image> image;
        engine::Vec4 color;
        bool* flag;
        engine::Handle<engine::KitKeyButton> key; // a key button, lit while its key (as bound now) is held
        std::vector<Label> labels;
    };
    void collect(engine::Transform& t);
    bool keysUsed() const;
    void apply();

    std::vector<Control> controls_;
    std::vector<engine::Text*> scratch_;
    float shown_ = 1.0f;
    bool hidden_ = false;
    bool wantShown_ = true;
};

} // namespace game

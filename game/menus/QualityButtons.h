#pragma once
// The main menu's three graphics buttons show which level is on: the button of the engine's
// current quality level is lit, the others keep their colour. A level chosen with them is
// remembered in the desktop preferences for the next launch.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine { class Image; }

namespace game {

class QualityButtons : public engine::Behaviour {
public:
    engine::Handle<engine::Object> low, medium, high; // the buttons of levels 0, 2 and 5
    engine::Vec4 onColor{0.2f, 0.66f, 0.36f, 1.0f}; // green: the focus frame is gold

    void start() override;
    void update() override;
    // The button lit now: 0 low, 1 medium, 2 high, -1 none (a level the buttons do not set).
    int lit() const { return lit_; }

private:
    void show(int level);
    engine::Image* images_[3] = {};
    engine::Vec4 offColors_[3];
    int seen_ = -1, lit_ = -1;
};

} // namespace game

#pragma once
// The loading menu shown over the scene while the next one loads.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class loading : public engine::Behaviour {
public:
    engine::Handle<engine::Slider> loadingslider;
    engine::Handle<engine::Text> loadingtext;

    void start() override;

private:
    engine::Routine loadsceneasync();
};

} // namespace game

#pragma once
// The menu scene's stage hand: the menu camera (a slow orbit while the main menu panel is
// up, a flight to the chosen bike otherwise) and the privacy policy gate with its own key.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class scenehandler : public engine::Behaviour {
public:
    engine::Handle<engine::Object> menuscene;
    engine::Handle<engine::Object> mainmenu;
    engine::Handle<engine::Object> privacypolicy;
    engine::Handle<engine::Object> garage;
    engine::Handle<engine::Object> menurotatepoint;
    engine::Handle<engine::Object> menurotstartpoint;
    engine::Handle<engine::Object> cam;
    std::vector<engine::Handle<engine::Object>> points;
    std::vector<engine::Handle<engine::Object>> lookatpoints;

    // Degrees of orbit per second of game time.
    static constexpr float orbitSpeed = 10.0f;

    void setcampos();
    void enablemenuscene();
    void disablemenuscene();
    void enablegarage();
    void disablegarage();
    void Aceept();

    void awake() override;
    void start() override;
    void update() override;
};

} // namespace game

#pragma once
// Runs one ride in the gameplay scene: builds the chosen bike and level when it wakes, resets
// the per-ride state when it starts, and counts the level time down every frame.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game { class playercontrol; }

namespace game {

class GameManager : public engine::Behaviour {
public:
    static GameManager* instance;

    engine::Handle<engine::AudioSource> bgmusic;
    engine::Handle<engine::Text> timer;
    int minutes = 0;
    bool once = false;
    // Editor fields nothing reads.
    engine::Handle<engine::Object> scene1, scene2;
    std::vector<engine::Handle<engine::Object>> cars;
    engine::Vec3 levelpos{0.0f}, levelgroundpos{0.0f};

    static std::string bikePath(int currentcar) { return "Bikes/bike" + std::to_string(currentcar + 1); }
    static std::string levelPath(int currentlevel) { return "Levels/Level0" + std::to_string(currentlevel); }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void InstantiateBike();
    void InstantiateLevel();
    void Timer();

    engine::Handle<engine::Object> player;
    engine::Handle<playercontrol> course_;
};

} // namespace game

#pragma once
// The menu manager of a scene: opens menu templates by name, shows and hides the ride HUD,
// and starts scene loads by build index.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class UIManager : public engine::Behaviour {
public:
    static UIManager* Instance;

    engine::Handle<engine::Object> hudmenu;
    engine::Handle<engine::AudioSource> buttonsound;

    // Opens "Menus/" + name at the template's own placement, with no parent.
    static void InstantitatePrefab(const std::string& InstantiateObject);
    // Loads the scene whose build index stands in Constants::scenetoload.
    static void SceneToLoad();
    static void EnableMenuusingtag(const std::string& enableObject);
    static void DisableMenuusingtag(const std::string& DisableObject);
    static void EnableMenuusingname(const std::string& name);
    static void DisableMenuusingname(const std::string& name);

    void Enablehudmenu();
    void DisableHudmenu();
    void btnsound();
    void InstantitatePrefabWithDelay(float Delay, const std::string& InstantiateObject);

    void awake() override;
    void onDestroy() override;

private:
    engine::Routine instantiateAfter(float delay, std::string name);
};

} // namespace game

#pragma once
// The level selection of mode 1: one button per level, open up to the mode's unlock counter;
// a chosen level loads the gameplay scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace game {

class LevelSelection : public engine::Behaviour {
public:
    std::string backBtnInstantiate;
    std::string nextBtnInstantiate;
    // In level order; each carries its lock sign as its first child.
    std::vector<engine::Handle<engine::Button>> buttons;

    void SelectLevel(int levelno);
    void Back();
    void Next();

    void start() override;

protected:
    // The settings key counting the open levels of this selection's mode.
    virtual const char* unlockKey() const;

private:
    void leaveFor(const std::string& menu);
};

} // namespace game

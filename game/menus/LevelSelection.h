#pragma once
// The level selection of mode 1: one button per level, open up to the mode's unlock counter;
// a chosen level loads the gameplay scene. Each button shows the level's best time in the
// mode and a mark once it has been cleared.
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
    // The mode whose best times this selection shows.
    virtual int mode() const { return 1; }

private:
    void leaveFor(const std::string& menu);
    // Each level's best time on its button's "BestTime" label, and its "Cleared" mark.
    void showBestTimes();
};

} // namespace game

#pragma once
// The menu over a cleared ride: pays the reward, counts it up on screen, opens the next level
// of the mode being played, and offers Next, Restart and Main menu.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

class LevelClearMenu : public engine::Behaviour {
public:
    engine::Handle<engine::Text> score;
    int add = 0;
    // This ride's time, the level's best in this mode, and the mark of a new best.
    engine::Handle<engine::Text> rideTime;
    engine::Handle<engine::Text> bestTime;
    engine::Handle<engine::Object> newBest;

    void Next();
    void Restart();
    void MainMenu();

    // The read-outs' first words in the player's language from the first frame on.
    void awake() override;
    void start() override;

    // The unlock counter a clear raises: each mode keeps its own progress; a ride with no
    // mode chosen counts for mode 2, whose selection is the one that reads it.
    static const char* unlockKey(int mode);
    // The counter after clearing `level`: the next level opens when the highest open one is
    // cleared, and the counter never passes 15.
    static int raisedUnlock(int counter, int level);

private:
    engine::Routine Reward();
    // Keeps the ride's time among the best times and shows it against the best.
    void recordTime();
};

} // namespace game

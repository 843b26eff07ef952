#pragma once
// The best time of every cleared ride, per mode and level, with the times at which that ride
// passed each checkpoint (the splits the HUD compares against). Kept in the settings file in
// a table of its own, "best_times", beside the saved keys; while the store lives in memory
// the times live as long as the store does.
#include <string>
#include <vector>

namespace engine { class SettingsStore; }

namespace game {

struct BestRide {
    float seconds = 0.0f;
    std::vector<float> splits; // game seconds from the start to each checkpoint passed
};

class BestTimes {
public:
    // The store's best times, loaded from its file the first time they are asked for.
    static BestTimes& of(engine::SettingsStore& store);
    explicit BestTimes(engine::SettingsStore& store);

    // The best ride of a level; nullptr for a level never cleared in that mode.
    const BestRide* best(int mode, int level) const;
    // A cleared ride: kept when it is the first clear of the level in its mode or faster than
    // the best; returns whether it was.
    bool record(int mode, int level, float seconds, const std::vector<float>& splits);

    // The mode whose table a ride counts for, from the stored "Mode": 1, or 2 (a ride with
    // no mode chosen counts for mode 2, as its unlocks do).
    static int modeOf(int storedMode) { return storedMode == 1 ? 1 : 2; }
    // "0:48.27": minutes, seconds and hundredths of a ride's time.
    static std::string format(float seconds);
    // "-1.24" or "+0.50": a split against the best, in seconds and hundredths.
    static std::string formatDifference(float seconds);

private:
    struct Row {
        int mode, level;
        BestRide ride;
    };
    void load();
    void save(const Row& row);

    engine::SettingsStore& store_;
    std::vector<Row> rows_;
    bool failureReported_ = false;
};

} // namespace game

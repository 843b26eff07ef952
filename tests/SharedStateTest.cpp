// The shared game state: what a fresh launch holds, and the by-name access that scripts,
// replays and the state dump go through.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>

#include "game/state/Constants.h"
#include "game/state/ConstantsFields.h"

namespace {

using game::Constants;
using game::ConstantsField;
using game::constantsFields;

// Leaves every field away from its launch value, as a long session of rides and menus would.
void dirtyEveryField() {
    for (const ConstantsField& f : constantsFields()) {
        // Each alternative of the variant is a pointer to the field itself, so writing through p
        // changes the shared state directly.
        std::visit([](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            // The branches must be chosen at compile time: the lambda is instantiated for every
            // pointer type, and an assignment such as a string to a bool would not compile. The
            // final else takes the remaining list type.
            if constexpr (std::is_same_v<T, bool>) *p = true;
            else if constexpr (std::is_same_v<T, int>) *p = 7;
            else if constexpr (std::is_same_v<T, float>) *p = 2.5f;
            else if constexpr (std::is_same_v<T, std::string>) *p = "Panel2";
            else if constexpr (std::is_same_v<T, engine::Vec3>) *p = engine::Vec3(1, 2, 3);
            else *p = {60, 65, 68};
        }, f.value);
    }
}

TEST(SharedState, BackToLaunchEveryFieldIsZeroFalseOrEmptyButTheReward) {
    // Without this, a field that resetToLaunch forgets could pass just by still holding its
    // initial value.
    dirtyEveryField();
    Constants::resetToLaunch();
    for (const ConstantsField& f : constantsFields()) {
        const std::string name = f.name;
        std::visit([&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            // The 7 written earlier differs from both 0 and 300, so an int the reset missed shows
            // up whichever value is expected.
            if constexpr (std::is_same_v<T, int>) EXPECT_EQ(*p, name == "reward" ? 300 : 0) << name;
            else if constexpr (std::is_same_v<T, bool>) EXPECT_FALSE(*p) << name;
            else if constexpr (std::is_same_v<T, float>) EXPECT_EQ(*p, 0.0f) << name;
            else if constexpr (std::is_same_v<T, engine::Vec3>) EXPECT_EQ(*p, engine::Vec3(0.0f)) << name;
            else EXPECT_TRUE(p->empty()) << name;
        }, f.value);
    }
}

TEST(SharedState, ByNameReachesTheFieldsInTheirDeclaredOrder) {
    // A new, renamed or moved field needs the same change here, since names are compared position
    // by position.
    const char* declared[] = {"currentlevel", "scenetoload", "currentcar", "respawnpos", "respawnrot",
                              "respawntriggered", "Levellife", "oncefall", "reward", "accel", "brake", "steerright",
                              "steerleft", "leveltime", "bikespeed", "hurdle", "wheeling", "checkpointcounter",
                              "currentskin", "treefall", "startpoint", "endpoint", "delta", "startime", "endtime",
                              "timedelta", "animspeed", "rayhitname", "orignalspeed", "buttonacceldown",
                              "buttonaccelup", "buttonbrakedown", "buttonbrakeup", "buttonrightdown", "buttonrightup",
                              "buttonleftdown", "buttonleftup", "turn"};
    // This has to stop the test on a mismatch, because the loop indexes the field list by the
    // length of this array and would run past the end of a shorter one.
    ASSERT_EQ(constantsFields().size(), std::size(declared));
    for (size_t i = 0; i < std::size(declared); ++i) EXPECT_STREQ(constantsFields()[i].name, declared[i]);
}

TEST(SharedState, SetByNameWritesOnlyValuesOfTheFieldsType) {
    Constants::resetToLaunch();
    std::string error;
    EXPECT_TRUE(game::setConstantsField("checkpointcounter", "4", error));
    EXPECT_EQ(Constants::checkpointcounter, 4);
    // The text is split at the commas into x, y and z. 90.5 is exact in a float, so the comparison
    // needs no tolerance.
    EXPECT_TRUE(game::setConstantsField("respawnrot", "0,90.5,0", error));
    EXPECT_EQ(Constants::respawnrot, engine::Vec3(0, 90.5f, 0));

    // A refused value leaves the field as it was; the check alone never writes.
    Constants::bikespeed = 400.0f;
    // The field was set to 400 beforehand so that a refused write of zero would also be noticed.
    EXPECT_FALSE(game::setConstantsField("bikespeed", "fast", error));
    EXPECT_EQ(error, "Constants.bikespeed cannot take the value \"fast\"");
    EXPECT_EQ(Constants::bikespeed, 400.0f);
    // "5" is a value the field would accept, so 400 surviving proves that the check itself does
    // not write.
    EXPECT_TRUE(game::canSetConstantsField("bikespeed", "5", error));
    EXPECT_EQ(Constants::bikespeed, 400.0f);
    // Names are matched whole: "speed" is refused although "bikespeed" ends with it.
    EXPECT_FALSE(game::canSetConstantsField("speed", "5", error));
    EXPECT_EQ(error, "Constants has no field \"speed\"");
    // The fields are static and outlast this test, so they are put back for whatever runs next in
    // the process.
    Constants::resetToLaunch();
}

} // namespace

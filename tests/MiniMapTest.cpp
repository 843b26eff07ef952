// The mini-map: its view of the course, its icons, and where it sits on the ride's screen in
// every level: shown in Mode 2, hidden in Mode 1, in the top-right corner clear of the HUD.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/kits/MiniMap.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

TEST(MiniMap, ShowsTheWholeRoadSquareWithItsMarginAndIconsWhereTheirObjectsAre) {
    Engine engine;
    engine.openEmptyScene(1);
    Object& o = engine.scene().createObject("Map");
    auto& map = o.addComponent<MiniMap>();
    // The road spans 100 in x and 130 in z. The longer side sets the square, and the margin of 10
    // on both ends makes it 150.
    map.road = {{0, -26}, {0, 44}, {60, 104}, {100, 104}};
    map.margin = 10;
    Vec2 lo, hi;
    map.bounds(lo, hi);
    EXPECT_FLOAT_EQ(hi.x - lo.x, hi.y - lo.y) << "square, so both axes scale alike";
    EXPECT_FLOAT_EQ(hi.y - lo.y, 130 + 20);
    // A 150 picture of a 150 square has a scale of 1, so the margin keeps road points between 10
    // and 140 on both axes.
    for (const Vec2& p : map.road) {
        const Vec2 q = map.toPicture(p, Vec2(150));
        EXPECT_GE(std::min(q.x, q.y), 10.0f - 1e-3f);
        EXPECT_LE(std::max(q.x, q.y), 140.0f + 1e-3f);
    }
    EXPECT_EQ(map.toPicture(lo, Vec2(150)), Vec2(0));
    EXPECT_EQ(map.toPicture(hi, Vec2(150)), Vec2(150));
    // +z is up the picture, x to the right.
    EXPECT_GT(map.toPicture({0, 44}, Vec2(150)).y, map.toPicture({0, -26}, Vec2(150)).y);
    EXPECT_GT(map.toPicture({60, 104}, Vec2(150)).x, map.toPicture({0, 104}, Vec2(150)).x);

    // An icon with no follow tag reports its own object's x and z and drops the height: (5, 0, 30)
    // becomes (5, 30).
    Object& gate = engine.scene().createObject("Gate");
    gate.transform().setPosition({5, 0, 30});
    auto& icon = gate.addComponent<MiniMapIcon>();
    Object& bike = engine.scene().createObject("Bike");
    bike.setTag("Player");
    bike.transform().setPosition({12, 0.4f, -3});
    bike.transform().setEulerAngles({0, 90, 0});
    Object& arrowObject = engine.scene().createObject("RiderArrow");
    auto& arrow = arrowObject.addComponent<MiniMapIcon>();
    // follow holds a tag, not a name. The arrow's own object was never moved, so (12, -3) and the
    // heading of 90 must come from the bike.
    arrow.follow = "Player";
    Vec2 at;
    float heading = 0;
    ASSERT_TRUE(icon.placement(at, heading));
    EXPECT_EQ(at, Vec2(5, 30));
    ASSERT_TRUE(arrow.placement(at, heading));
    EXPECT_EQ(at, Vec2(12, -3));
    EXPECT_NEAR(heading, 90.0f, 1e-3f);
    engine.scene().destroy(bike);
    // Lets the destruction take effect before the icon looks for its target again.
    engine.frame(1 / 60.0f);
    EXPECT_FALSE(arrow.placement(at, heading)) << "nothing to follow";
}

// The parameter is the level number.
class RideMiniMap : public ::testing::TestWithParam<int> {};

TEST_P(RideMiniMap, Mode2ShowsItInTheTopRightCornerClearOfTheHudAndMode1HidesIt) {
    for (int mode : {1, 2}) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{2340, 1080}}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(w) + "x" + std::to_string(h));
            // The reset must come before the level is set, or it would undo it. Level, screen size
            // and mode are all in place before the scene opens.
            Constants::resetToLaunch();
            Constants::currentlevel = GetParam();
            Engine e;
            e.setScreenSize(w, h);
            e.settings().setInt("Mode", mode);
            e.openScene(1);
            e.frame(1 / 60.0f);
            // Holds the graphics that are drawn, so a hidden map is missing from it even if its
            // object exists.
            const auto& drawn = e.ui().drawOrder(e.scene());
            const auto it = std::find_if(drawn.begin(), drawn.end(), [](Graphic* g) { return dynamic_cast<MiniMap*>(g); });
            if (mode == 1) {
                EXPECT_EQ(it, drawn.end()) << "the map is hidden in mode 1";
                continue;
            }
            ASSERT_NE(it, drawn.end());
            const UiRect r = screenRectOf((*it)->object());
            // Screen y grows upwards, so the top-right corner has large values on both axes: at
            // 1280x720 the map must start at x 704 or more and y 360 or more.
            EXPECT_GE(r.min.x, w * 0.55f);
            EXPECT_GE(r.min.y, h * 0.5f);
            EXPECT_LE(r.max.x, w);
            EXPECT_LE(r.max.y, h);
            EXPECT_GE(r.size().x, 100.0f);
            EXPECT_FALSE((*it)->raycastTarget) << "presses go through to the ride";
            // Apart from every HUD button and read-out.
            for (const char* name : {"Pause", "Wheelie", "Flip", "Accelerate", "Brake", "Timer", "TimerBackdrop", "Speed"}) {
                Object* other = nullptr;
                // The name alone could also match an object of the course; requiring a
                // RectTransform keeps the search to the interface.
                for (Object* o : e.scene().objects())
                    if (o->name() == name && o->getComponent<RectTransform>()) other = o;
                // A control this ride does not have is passed over, so a renamed one would drop
                // out of the check unnoticed.
                if (!other) continue;
                const UiRect b = screenRectOf(*other);
                // Two rectangles are apart as soon as one axis separates them, and touching edges
                // count as apart.
                const bool apart = r.max.x <= b.min.x || b.max.x <= r.min.x || r.max.y <= b.min.y || b.max.y <= r.min.y;
                EXPECT_TRUE(apart) << "the map covers " << name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RideMiniMap, ::testing::Values(1, 2, 9, 15),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

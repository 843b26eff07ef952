// Both level selections as a player meets them early on (most levels still locked), on the
// layout's own screen and on a small 4:3 one: every level's number reads clear of its lock,
// and no level's plate slides under the Back or Ghost button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/FontLibrary.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/state/Constants.h"

using namespace engine;

namespace {

// The comparisons are strict, so rectangles that share an edge do not overlap.
bool overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Where the painter puts a label's one line: centred in its rectangle at the size it fits.
UiRect inkOf(FontLibrary& fonts, Object& o) {
    // The label's rectangle can be much wider than its digits, so comparing it with the lock would
    // report overlaps nobody sees. The object must have a Text, since the pointer is used
    // unchecked.
    const Text& text = *o.getComponent<Text>();
    const UiRect rect = screenRectOf(o);
    // The font size is in canvas units and becomes whole pixels here: size 30 at a scale of 1.5
    // asks for 45 px, which fitText then fits to the room.
    const int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * canvasScaleOf(o)));
    const TextFit fit = fitText(fonts, text.shown(), text.fontPath(), px, textRoom(rect));
    const Vec2 c = rect.center();
    return {Vec2(c.x - fit.width * 0.5f, c.y - fit.height * 0.5f), Vec2(c.x + fit.width * 0.5f, c.y + fit.height * 0.5f)};
}

} // namespace

TEST(LevelSelectionLayout, EveryNumberStandsClearOfItsLockAndNoPlateRunsUnderTheButtons) {
    for (const char* menu : {"LevelSelection", "LevelSelection1"})
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
            SCOPED_TRACE(std::string(menu) + " at " + std::to_string(w) + "x" + std::to_string(h));
            // Resets the static game state, so that one menu and screen do not influence the next.
            game::Constants::resetToLaunch();
            Engine e;
            e.setScreenSize(w, h);
            FontLibrary fonts(e.content());
            e.openScene(0);
            e.frame(1 / 60.0f);
            // The progress is stored before the menu is created, so the menu finds it when it sets
            // up its locks. Both keys get the same value, so both menus are expected to show the
            // same three open levels.
            e.settings().setInt("unlocklevels", 2);
            e.settings().setInt("unlocklevels1", 2);
            Object* sel = e.instantiate(std::string("Menus/") + menu);
            ASSERT_TRUE(sel);
            // The new menu gets one frame to run before its tiles and locks are measured.
            e.frame(1 / 60.0f);
            const std::string root = std::string(menu) + "(Clone)/";
            const UiRect back = screenRectOf(*e.scene().find(root + "Back"));
            const UiRect ghost = screenRectOf(*e.scene().find(root + "Ghost"));
            int locked = 0;
            for (int level = 1; level <= 15; ++level) {
                const std::string tile = root + "Levels/Level" + std::to_string(level);
                Object* plateObject = e.scene().find(tile);
                ASSERT_TRUE(plateObject) << tile;
                Transform* number = plateObject->transform().find("Number");
                Transform* lock = plateObject->transform().find("Lock");
                ASSERT_TRUE(number && lock) << tile;
                const UiRect plate = screenRectOf(*plateObject);
                EXPECT_FALSE(overlap(plate, back)) << "level " << level << " under Back";
                EXPECT_FALSE(overlap(plate, ghost)) << "level " << level << " under Ghost";
                // An open level shows no lock to run into. Its plate has already been checked
                // against the buttons above.
                if (!lock->object().activeInHierarchy()) continue;
                ++locked;
                const UiRect ink = inkOf(fonts, number->object());
                // A label without ink could hardly collide with anything, so the number must first
                // be seen to have a width.
                EXPECT_GT(ink.size().x, 0.0f) << "level " << level;
                const UiRect padlock = screenRectOf(lock->object());
                EXPECT_FALSE(overlap(ink, padlock)) << "level " << level << "'s number " << ink.min.x << ".." << ink.max.x << ", "
                                                    << ink.min.y << ".." << ink.max.y << " runs into its lock " << padlock.min.x
                                                    << ".." << padlock.max.x << ", " << padlock.min.y << ".." << padlock.max.y;
            }
            // Of 15 levels, 3 are open and 12 locked. The count also proves that the number checks
            // ran and were not all skipped by the continue above.
            EXPECT_EQ(locked, 12) << "three levels open";
        }
}

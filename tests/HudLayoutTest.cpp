// The ride HUD of the gameplay scene on screens of any size: every button and read-out on
// screen, apart from the others and from the room kept for the stunt buttons, and every button
// pressable where it is drawn, in process and through the runner.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/bike/pedalControls.h"
#include "game/ride/PassengerHint.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

// A row ties an object of the HUD to the control flag that pressing it sets. Rows with a null flag
// get the layout and raycast checks but no press in the button loop. The strip has one as well as
// the pause button.
struct HudButton {
    // Serves twice: as the path below Canvas/HUD, and as the object name the raycast at the
    // button's centre has to report.
    const char* name;
    bool* flag; // what holding it sets; nullptr for the pause button
};

// The loops below tell a button from its neighbours by its address in this array, so they must
// walk it by reference. A copied element would be compared with itself and reported as an overlap.
const HudButton buttons[] = {
    {"Accelerate", &Constants::accel}, {"Brake", &Constants::brake},       {"SteerLeft", &Constants::steerleft},
    {"SteerRight", &Constants::steerright}, {"Wheelie", &Constants::wheeling}, {"SwipeStrip", nullptr},
    {"Pause", nullptr}};

// The stunt buttons and the keys they hold down for the input kit.
const std::pair<const char*, int> stuntButtons[] = {{"Stunts/Hop", 32},       {"Stunts/BackFlip", 110}, {"Stunts/Turn180", 109},
                                                     {"Stunts/ShiftRight", 98}, {"Stunts/Hold", 47},      {"Stunts/Manual", 50}};

// The read-outs: the speed with its unit, the pedal power, the checkpoints with the pointer
// to the next gate, and the level clock (which stays on screen under the menus).
const char* const readouts[] = {"Speed", "Power", "Course", "../Timer"};

// Kept free for the stunt buttons: a block along the left edge, 300 canvas units wide, from
// above the steering buttons (220 units up) to under the pedal power (200 units from the top).
UiRect stuntRoom(float scale, int screenHeight) {
    // y counts up from the bottom of the screen, so the top edge is the screen height less 200
    // scaled units. At scale 1 on a 720 px high screen the room runs from (30, 220) to (330, 520).
    // Its height is the screen height minus 420 scaled units, so it shrinks on screens that are
    // low for their scale.
    return {Vec2(30, 220) * scale, Vec2(330.0f * scale, static_cast<float>(screenHeight) - 200.0f * scale)};
}

// Width and height in pixels. The shapes run from 4:3 (800x600, 1024x768) through 16:9 to the long
// 2340x1080, because anchoring that holds on one shape can collide on another.
const std::pair<int, int> screens[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2340, 1080}, {1024, 768}};

// Gives the screen rectangle of an object named relative to Canvas/HUD. A name that finds nothing
// gives a default UiRect instead of a failure, so tests that depend on the object being there also
// look it up themselves.
UiRect rectOf(Engine& e, const char* name) {
    // A leading "../" steps out of the HUD to the canvas: the three characters are skipped, so
    // "../Timer" becomes "Canvas/Timer" while "Speed" becomes "Canvas/HUD/Speed".
    const std::string path = std::string(name).starts_with("../") ? std::string("Canvas/") + (name + 3)
                                                                  : std::string("Canvas/HUD/") + name;
    Object* o = e.scene().find(path);
    return o ? screenRectOf(*o) : UiRect{};
}

// Two rectangles are apart when one ends before the other starts on at least one axis. Touching
// counts as apart: a button starting at x = 330 is clear of a room ending at x = 330.
bool apartRects(const UiRect& r, const UiRect& o) {
    return r.max.x <= o.min.x || o.max.x <= r.min.x || r.max.y <= o.min.y || o.max.y <= r.min.y;
}

} // namespace

// Each screen gets its own engine. The checks run from plain geometry to presses, and the pause
// button is pressed last because it stops time for whatever would follow.
TEST(HudLayout, EveryButtonIsOnScreenApartAndPressableWhereItIsDrawn) {
    for (auto [w, h] : screens) {
        // The control flags are static and outlive the engine of the previous screen, so they are
        // reset before the next one is built.
        Constants::resetToLaunch();
        Constants::currentlevel = 1;
        Engine e;
        // The size is given before the scene opens and a frame runs, so that the rectangles
        // measured below belong to this screen.
        e.setScreenSize(w, h);
        e.openScene(1);
        e.frame(1.0f / 60);
        const std::string screen = std::to_string(w) + "x" + std::to_string(h);
        for (const HudButton& b : buttons) {
            ASSERT_TRUE(e.scene().find(std::string("Canvas/HUD/") + b.name)) << b.name;
            // Rectangles, raycasts and pointer events share the same pixel coordinates, which lets
            // the centre taken here be used unchanged for the hit test and the press.
            const UiRect r = rectOf(e, b.name);
            EXPECT_GE(r.min.x, 0) << b.name << " on " << screen;
            EXPECT_GE(r.min.y, 0) << b.name << " on " << screen;
            EXPECT_LE(r.max.x, w) << b.name << " on " << screen;
            EXPECT_LE(r.max.y, h) << b.name << " on " << screen;
            // A thumb needs about 7 mm: 60 px even on the smallest screen here.
            EXPECT_GE(std::min(r.size().x, r.size().y), 60.0f) << b.name << " on " << screen;
            // The same test as apartRects, with this button's rectangle already bound.
            auto apart = [&](const UiRect& o) {
                return r.max.x <= o.min.x || o.max.x <= r.min.x || r.max.y <= o.min.y || o.max.y <= r.min.y;
            };
            // Each pair is visited from both sides, so an overlap is reported once under either
            // button's name.
            for (const HudButton& other : buttons)
                if (&other != &b) EXPECT_TRUE(apart(rectOf(e, other.name))) << b.name << " overlaps " << other.name << " on " << screen;
            for (const char* readout : readouts)
                EXPECT_TRUE(apart(rectOf(e, readout))) << b.name << " covers " << readout << " on " << screen;
            // Geometry alone would not notice something else lying over the button. The first hit
            // is the object that would get the press, so it must be the button itself.
            std::vector<UiHit> hits;
            e.ui().raycast(e.scene(), r.center(), hits);
            ASSERT_FALSE(hits.empty()) << b.name << " on " << screen;
            EXPECT_EQ(hits.front().object->name(), b.name) << screen;
            // The strip and the pause button have no flag to watch. The strip is dragged in a
            // later test and the pause button is clicked at the end of this loop.
            if (!b.flag) continue;
            // Input has to be fed between beginFrame, which starts a new input frame, and
            // runFrame, which lets the scene react to it.
            e.beginFrame(1.0f / 60);
            e.input().pointerButton(0, true, r.center());
            e.runFrame();
            EXPECT_TRUE(*b.flag) << b.name << " pressed on " << screen;
            // The release gets a frame of its own, so the flag can be seen set first. It must then
            // drop within the release frame, or the control would stay on after the thumb is gone.
            e.beginFrame(1.0f / 60);
            e.input().pointerButton(0, false, r.center());
            e.runFrame();
            EXPECT_FALSE(*b.flag) << b.name << " released on " << screen;
        }
        // Canvas units become pixels by this factor, which depends on the screen, so the room is
        // worked out again for each size.
        const float scale = canvasScaleOf(*e.scene().find("Canvas/HUD"));
        const UiRect stunts = stuntRoom(scale, h);
        // The room is 420 scaled units shorter than the screen, so this holds while the screen is
        // more than 620 scaled units high.
        EXPECT_GT(stunts.size().y, 200.0f * scale) << "room for two rows of stunt buttons on " << screen;
        for (const HudButton& b : buttons) EXPECT_TRUE(apartRects(rectOf(e, b.name), stunts)) << b.name << " on " << screen;
        // The stunt buttons: in their room, apart from each other, from the ride buttons and the
        // flip trigger's button, and each holding its key down while pressed.
        for (auto [name, key] : stuntButtons) {
            // Stunt names carry their parent, as in "Stunts/Hop", and so resolve below Canvas/HUD
            // like the ride buttons. The assertion that follows catches a name that finds nothing.
            const UiRect r = rectOf(e, name);
            ASSERT_TRUE(e.scene().find(std::string("Canvas/HUD/") + name)) << name;
            // Half a pixel of slack on each side keeps float rounding in the scaled layout from
            // failing a button that sits exactly on the room's edge.
            EXPECT_GE(r.min.x, stunts.min.x - 0.5f) << name << " on " << screen;
            EXPECT_GE(r.min.y, stunts.min.y - 0.5f) << name << " on " << screen;
            EXPECT_LE(r.max.x, stunts.max.x + 0.5f) << name << " on " << screen;
            EXPECT_LE(r.max.y, stunts.max.y + 0.5f) << name << " on " << screen;
            EXPECT_GE(std::min(r.size().x, r.size().y), 60.0f) << name << " on " << screen;
            // This compares pointers, not text. It works because both names are copied from the
            // same table, so the same row gives the same pointer.
            for (auto [other, unused] : stuntButtons)
                if (other != name) EXPECT_TRUE(apartRects(r, rectOf(e, other))) << name << " overlaps " << other << " on " << screen;
            for (const HudButton& b : buttons) EXPECT_TRUE(apartRects(r, rectOf(e, b.name))) << name << " covers " << b.name << " on " << screen;
            EXPECT_TRUE(apartRects(r, rectOf(e, "Flip"))) << name << " under the flip button on " << screen;
            std::vector<UiHit> hits;
            e.ui().raycast(e.scene(), r.center(), hits);
            ASSERT_FALSE(hits.empty()) << name << " on " << screen;
            // The hit object knows its own name without its parent, "Hop" for example, so the
            // prefix is put back before comparing with the table.
            EXPECT_EQ("Stunts/" + hits.front().object->name(), name) << screen;
            e.beginFrame(1.0f / 60);
            e.input().pointerButton(0, true, r.center());
            e.runFrame();
            // keyDown is true in the frame of the press and no longer, so it is read after
            // runFrame and before the next beginFrame clears it.
            EXPECT_TRUE(e.input().keyDown(key)) << name << " pressed on " << screen;
            // For the hold key the press is followed one step further: the bike's pedalControls
            // must have seen the key in this same frame and switched its stunt on.
            if (key == game::pedalControls::keyHold) {
                const auto* pedals = e.scene().findObjectOfType<game::pedalControls>();
                ASSERT_TRUE(pedals);
                EXPECT_TRUE(pedals->stuntIsOn) << "the bike's pedals started the hold";
            }
            e.beginFrame(1.0f / 60);
            e.input().pointerButton(0, false, r.center());
            e.runFrame();
            // Like keyDown, keyUp lasts a single frame, so it has to be checked before another
            // frame begins.
            EXPECT_TRUE(e.input().keyUp(key)) << name << " released on " << screen;
            // With the stunt button let go, none of the five ride flags may be set: a stunt press
            // must not leak into throttle, brake, steering or wheelie.
            EXPECT_FALSE(Constants::accel || Constants::brake || Constants::steerleft || Constants::steerright || Constants::wheeling)
                << name << " rides no control";
        }
        // Read-outs are not pressed, so they need a visible width rather than a thumb's size, and
        // they must stay out of the stunt buttons' room.
        for (const char* readout : readouts) {
            const UiRect r = rectOf(e, readout);
            EXPECT_GT(r.size().x, 50.0f) << readout;
            EXPECT_GE(r.min.x, 0) << readout << " on " << screen;
            EXPECT_GE(r.min.y, 0) << readout << " on " << screen;
            EXPECT_LE(r.max.x, w) << readout << " on " << screen;
            EXPECT_LE(r.max.y, h) << readout << " on " << screen;
            EXPECT_TRUE(apartRects(r, stunts)) << readout << " in the stunt buttons' room on " << screen;
            for (const char* other : readouts)
                if (other != readout) EXPECT_TRUE(apartRects(r, rectOf(e, other))) << readout << " overlaps " << other << " on " << screen;
        }
        // The speed is what the eye finds first: the top-left corner, in the largest type.
        const UiRect speed = rectOf(e, "Speed");
        // With y counting up, these two lines pin the top-left corner. On 1280x720 the left edge
        // must be below x = 128 and the top edge above y = 648.
        EXPECT_LT(speed.min.x, 0.1f * w) << screen;
        EXPECT_GT(speed.max.y, 0.9f * h) << screen;
        // The pixel of slack lets the two read-outs share an edge after rounding.
        EXPECT_LT(rectOf(e, "Power").max.y, speed.min.y + 1.0f) << "the pedal power sits under the speed on " << screen;
        // The pause button's click opens the pause menu and stops the ride.
        const Vec2 pause = rectOf(e, "Pause").center();
        // Press and release arrive in one frame, the quickest tap there can be, and must still
        // count as a click.
        e.beginFrame(1.0f / 60);
        e.input().pointerButton(0, true, pause);
        e.input().pointerButton(0, false, pause);
        e.runFrame();
        // The engine is thrown away after this, so the stopped clock and the open menu do not
        // reach the next screen.
        EXPECT_EQ(e.time().timeScale, 0.0f) << screen;
        EXPECT_TRUE(e.scene().find("PauseMenu(Clone)")) << screen;
    }
}

// The engine in this process serves to find where the button is drawn. The press itself is made in
// a separate run of the game at the same window size, through a script of timed input lines.
TEST(HudLayout, TheRunnersPointerPressesTheAccelerateButtonOnAnyWindowSize) {
    for (auto [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
        Engine e;
        e.setScreenSize(w, h);
        e.openScene(1);
        const Vec2 c = rectOf(e, "Accelerate").center();
        // The script takes coordinates as text, with the time in seconds at the start of each
        // line.
        const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
        TempDir data;
        const std::vector<std::string> args = {"--headless", "--scene", "1", "--width", std::to_string(w), "--height",
                                               std::to_string(h), "--dump-state", "--data-dir", data.path().string()};
        // The lambda extends a copy, so the shared arguments stay as they are for the second run.
        // The press comes at 0.2 s and the run ends at 0.5 s without a release, so the dump
        // catches the button held.
        auto held = runGame([&] { auto a = args; a.insert(a.end(), {"--seconds", "0.5"}); return a; }(),
                            "0.2 pointer down " + at + "\n");
        ASSERT_EQ(held.exitCode, 0) << held.err;
        EXPECT_EQ(held.dump["constants"]["accel"], true) << w << "x" << h;
        EXPECT_EQ(held.dump["constants"]["rayhitname"], "Accelerate");
        // The same press let go at 0.3 s. The remaining 0.2 s give the release time to reach the
        // flag before the state is dumped.
        auto released = runGame([&] { auto a = args; a.insert(a.end(), {"--seconds", "0.5"}); return a; }(),
                                "0.2 pointer down " + at + "\n0.3 pointer up " + at + "\n");
        EXPECT_EQ(released.dump["constants"]["accel"], false) << w << "x" << h;
    }
}

// Two touches with different ids and a key are mixed in one run, to show that none of them takes
// over or cancels another.
TEST(HudLayout, TheRunnersTouchesAndKeysTakeThePathsOfRealEvents) {
    Engine e;
    // Neither this engine nor the run below is given a size, so the positions carry over as long
    // as both start with the same default screen.
    e.openScene(1);
    const Vec2 strip = rectOf(e, "SwipeStrip").center();
    const Vec2 go = rectOf(e, "Accelerate").center();
    auto xy = [](Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    TempDir data;
    // One finger holds the throttle, a second drags the strip to the left, and S brakes.
    const std::string script = "0.1 touch 4 began " + xy(go) + "\n" +
                               "0.1 touch 9 began " + xy(strip) + "\n" +
                               "0.2 touch 9 moved " + xy(strip - Vec2(40, 0)) + "\n" +
                               "0.2 key 115 down\n";
    // The last events come at 0.2 s and nothing is released before the end at 0.3 s, so every
    // control is still held in the dump.
    auto r = runGame({"--headless", "--scene", "1", "--seconds", "0.3", "--dump-state", "--data-dir", data.path().string()},
                     script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto& c = r.dump["constants"];
    EXPECT_EQ(c["accel"], true);
    EXPECT_EQ(c["steerleft"], true);
    EXPECT_EQ(c["steerright"], false);
    // The strip was dragged 40 px to the left, from its centre to centre - 40. A drag to the left
    // therefore counts as a positive delta and sets steerleft.
    EXPECT_NEAR(c["delta"].get<double>(), 40.0, 1e-3);
    EXPECT_EQ(c["brake"], true);
}

TEST(HudLayout, HoldingTheAccelerateButtonRidesTheBikeForwardAndLettingGoCoasts) {
    // Without the bike's content there is nothing to ride, so the test is skipped rather than
    // failed.
    if (!std::filesystem::exists(testing_support::gameContent() / "Resources/Bikes/bike1.json"))
        GTEST_SKIP() << "no bike in the game's content yet";
    Engine e;
    e.openScene(1);
    const Vec2 go = rectOf(e, "Accelerate").center();
    const std::string at = std::to_string(go.x) + " " + std::to_string(go.y);
    TempDir data;
    const std::vector<std::string> args = {"--headless", "--scene", "1", "--dump-state", "--data-dir", data.path().string()};
    // The untouched ride is the baseline. Any distance the bike covers by itself in 4 s is taken
    // out of the comparison with the held ride.
    auto still = runGame([&] { auto a = args; a.insert(a.end(), {"--seconds", "4"}); return a; }());
    auto held = runGame([&] { auto a = args; a.insert(a.end(), {"--seconds", "4"}); return a; }(), "0.5 pointer down " + at + "\n");
    // This run holds the throttle over the same stretch as the held one, 0.5 s to 4 s, then goes
    // on for 2 s without it.
    auto released = runGame([&] { auto a = args; a.insert(a.end(), {"--seconds", "6"}); return a; }(),
                            "0.5 pointer down " + at + "\n4 pointer up " + at + "\n");
    ASSERT_EQ(held.exitCode, 0) << held.err;
    ASSERT_TRUE(held.dump["player"].is_object()) << held.out;
    // Forward is the bike's own heading; it starts facing +z.
    const double z0 = still.dump["player"]["position"][2], z1 = held.dump["player"]["position"][2];
    EXPECT_EQ(held.dump["constants"]["accel"], true);
    // Both runs last 4 s, so the difference along z is what 3.5 s of throttle added.
    EXPECT_GT(z1 - z0, 2.0) << "the held throttle moved the bike " << z1 - z0 << " m";
    EXPECT_GT(held.dump["bikeSpeed"].get<double>(), 3.0);
    EXPECT_EQ(released.dump["constants"]["accel"], false);
    // The held run's speed is read at the moment the released run lets go. Two seconds later the
    // bike must not be faster, and the tiny margin lets an equal speed pass.
    EXPECT_LT(released.dump["bikeSpeed"].get<double>(), held.dump["bikeSpeed"].get<double>() + 1e-9);
}

// The passengers' errand lays its hint and its fill circle over the ride: on every errand
// level and every screen both stay on screen and clear of the buttons, the stunt buttons'
// room and the read-outs, so the hint never runs under a button a thumb is on.
TEST(HudLayout, TheErrandsHintAndCircleKeepClearOfTheButtonsAndReadouts) {
    // Four levels on five screens make twenty rides, each with a fresh engine.
    for (int level : {9, 11, 13, 15})
        for (auto [w, h] : screens) {
            const std::string where = "level " + std::to_string(level) + " on " + std::to_string(w) + "x" + std::to_string(h);
            Constants::resetToLaunch();
            // The scene number is the same for every level, so the level must be chosen here,
            // before the scene opens.
            Constants::currentlevel = level;
            Engine e;
            e.setScreenSize(w, h);
            e.openScene(1);
            e.frame(1.0f / 60);
            const float scale = canvasScaleOf(*e.scene().find("Canvas/HUD"));
            const UiRect stunts = stuntRoom(scale, h);
            // Gathers everything the errand must keep clear of, each with a name for the failure
            // message. The room is listed besides the buttons in it, so the gaps between them are
            // kept free too.
            std::vector<std::pair<std::string, UiRect>> taken{{"the stunt buttons' room", stunts}, {"Flip", rectOf(e, "Flip")}};
            for (const HudButton& b : buttons) taken.emplace_back(b.name, rectOf(e, b.name));
            for (auto [name, key] : stuntButtons) taken.emplace_back(name, rectOf(e, name));
            for (const char* readout : readouts) taken.emplace_back(readout, rectOf(e, readout));
            const auto* errandCanvas = e.scene().findObjectOfType<game::PassengerHint>();
            ASSERT_TRUE(errandCanvas) << where;
            std::vector<std::pair<std::string, UiRect>> errand;
            // The order matters: the hint becomes errand[0] and the ring errand[1] in the
            // comparison below.
            for (const char* part : {"PassengerHint", "PassengerRing"}) {
                Transform* t = errandCanvas->transform().find(part);
                ASSERT_TRUE(t) << part << " on " << where;
                errand.emplace_back(part, screenRectOf(t->object()));
            }
            // An empty hint would make the layout checks pass without any words on the screen to
            // get in the way.
            EXPECT_FALSE(errandCanvas->transform().find("PassengerHint")->object().getComponent<Text>()->text.empty())
                << "the hint is up at the start of the ride on " << where;
            EXPECT_TRUE(apartRects(errand[0].second, errand[1].second)) << "the hint runs into the circle on " << where;
            // The bounds use the whole rectangle of each part, not the ink of its text, so a
            // longer hint that fits its rectangle stays clear as well.
            for (const auto& [part, r] : errand) {
                EXPECT_GE(r.min.x, 0) << part << " on " << where;
                EXPECT_GE(r.min.y, 0) << part << " on " << where;
                EXPECT_LE(r.max.x, w) << part << " on " << where;
                EXPECT_LE(r.max.y, h) << part << " on " << where;
                for (const auto& [name, o] : taken) EXPECT_TRUE(apartRects(r, o)) << part << " overlaps " << name << " on " << where;
            }
        }
}

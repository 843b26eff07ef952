// Swipe detection: the two detectors' rule over real touch strokes, the trail drawers and the
// logger, the handler lists that outlive scenes, and the gameplay scene's swipe panel.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/SwipeDetector.h"
#include "game/input/SwipeDetector1.h"
#include "game/input/SwipeDrawer.h"
#include "game/input/SwipeDrawer1.h"
#include "game/input/SwipeLogger.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::SwipeDirection;
using testing_support::LogCapture;

namespace {

struct Seen {
    SwipeDirection direction;
    Vec2 start, end;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << game::directionName(s.direction) << " (" << s.start.x << "," << s.start.y << ") from (" << s.end.x << "," << s.end.y << ")";
}

struct TouchAt {
    int finger;
    TouchPhase phase;
    Vec2 at;
};
// One frame of input: the touches that change in it, and the steer-left flag from then on.
struct Frame {
    std::vector<TouchAt> touches;
    bool steerleft = false;
};

// A finger from `from` to `to`, reported every `step` pixels, then lifted there.
std::vector<Frame> stroke(Vec2 from, Vec2 to, float step) {
    std::vector<Frame> frames{{{{0, TouchPhase::Began, from}}}};
    const float length = glm::length(to - from);
    for (float d = step; d < length + 1e-3f; d += step) frames.push_back({{{0, TouchPhase::Moved, from + (to - from) * (d / length)}}});
    frames.push_back({{{0, TouchPhase::Ended, to}}});
    return frames;
}

// Both detectors, the two drawers and the logger in a scene built in code, with a camera, and
// a listener on each detector. The first detector's drag methods are called as the swipe
// panel's drag events would call them, in the input step of the frame that brings the touches.
class Swipes : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        e.openEmptyScene(1);
        Object& cam = e.scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<Camera>();
        detector = &e.scene().createObject("Detector").addComponent<game::SwipeDetector>();
        polling = &e.scene().createObject("Detector1").addComponent<game::SwipeDetector1>();
        Object& trail = e.scene().createObject("Trail");
        line = &trail.addComponent<LineRenderer>();
        drawer = &trail.addComponent<game::SwipeDrawer>();
        Object& trail1 = e.scene().createObject("Trail1");
        line1 = &trail1.addComponent<LineRenderer>();
        trail1.addComponent<game::SwipeDrawer1>();
        e.scene().createObject("Logger").addComponent<game::SwipeLogger>();
        Behaviour& listener = e.scene().createObject("Listener").addComponent<Behaviour>();
        game::SwipeDetector::OnSwipe.add(listener, [this](const game::SwipeData& d) { first.push_back({d.Direction, d.StartPosition, d.EndPosition}); });
        game::SwipeDetector1::OnSwipe.add(listener, [this](const game::secondSwipeData& d) {
            second.push_back({static_cast<SwipeDirection>(d.Direction), d.StartPosition, d.EndPosition});
        });
        e.frame(1 / 60.0f);
    }
    void play(const std::vector<Frame>& frames) {
        for (const Frame& f : frames) {
            Constants::steerleft = f.steerleft;
            e.beginFrame(1 / 60.0f);
            bool began = false, moved = false, ended = false;
            for (const TouchAt& t : f.touches) {
                e.input().touchEvent(t.finger, t.phase, t.at);
                began |= t.phase == TouchPhase::Began;
                moved |= t.phase == TouchPhase::Moved;
                ended |= t.phase == TouchPhase::Ended;
            }
            if (began) detector->dragstart();
            if (moved) detector->dragmove();
            if (ended) detector->Drageend();
            e.runFrame();
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1 / 60.0f);
    }
    Engine e;
    Camera* camera = nullptr;
    game::SwipeDetector* detector = nullptr;
    game::SwipeDetector1* polling = nullptr;
    game::SwipeDrawer* drawer = nullptr;
    LineRenderer *line = nullptr, *line1 = nullptr;
    std::vector<Seen> first, second;
};

} // namespace

TEST_F(Swipes, BothDetectorsFollowTheRuleOverRealStrokes) {
    const Vec2 o(100, 100);
    auto right = [](float x, float y) { return Seen{SwipeDirection::Right, Vec2(x, y), Vec2(0)}; };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        bool onlyAfterRelease;
        std::vector<Seen> first, second; // an end of (0, 0) stands for the stroke's start
    };
    const std::vector<Frame> twoFingers = {
        {{{0, TouchPhase::Began, o}, {1, TouchPhase::Began, Vec2(500, 100)}}},
        {{{0, TouchPhase::Moved, Vec2(100, 150)}, {1, TouchPhase::Moved, Vec2(540, 100)}}},
        {{{0, TouchPhase::Ended, Vec2(100, 150)}, {1, TouchPhase::Ended, Vec2(540, 100)}}},
    };
    // Steering left: a start and an end are ignored, movements still count for the first
    // detector, from where the last stroke started; the second detector takes nothing.
    const std::vector<Frame> steeringLeft = {
        {{{0, TouchPhase::Began, o}}}, {{{0, TouchPhase::Ended, o}}},
        {{{0, TouchPhase::Began, Vec2(300, 300)}}, true}, {{{0, TouchPhase::Moved, Vec2(330, 300)}}, true},
        {{{0, TouchPhase::Ended, Vec2(330, 300)}}, true},
    };
    const Seen fromStart{SwipeDirection::Right, Vec2(330, 300), o};
    const std::vector<Seen> twoFingerSwipes = {
        {SwipeDirection::Left, Vec2(100, 150), Vec2(500, 100)}, {SwipeDirection::Right, Vec2(540, 100), Vec2(100, 150)},
        {SwipeDirection::Left, Vec2(100, 150), Vec2(540, 100)}, {SwipeDirection::Right, Vec2(540, 100), Vec2(100, 150)}};
    const std::vector<Case> cases = {
        {"20 px right is not a swipe", stroke(o, Vec2(120, 100), 20), false, {}, {}},
        {"21 px right", stroke(o, Vec2(121, 100), 21), false, {right(121, 100)}, {right(121, 100)}},
        {"30 px right and up counts as horizontal", stroke(o, Vec2(130, 130), 42.43f), false, {right(130, 130)}, {right(130, 130)}},
        {"40 px down", stroke(o, Vec2(100, 60), 40), false, {{SwipeDirection::Down, Vec2(100, 60), Vec2(0)}}, {{SwipeDirection::Down, Vec2(100, 60), Vec2(0)}}},
        {"40 px left", stroke(o, Vec2(60, 100), 40), false, {{SwipeDirection::Left, Vec2(60, 100), Vec2(0)}}, {{SwipeDirection::Left, Vec2(60, 100), Vec2(0)}}},
        {"50 px right in 10 px steps: one swipe, at 30", stroke(o, Vec2(150, 100), 10), false, {right(130, 100)}, {right(130, 100)}},
        {"70 px right in 10 px steps: the second starts where the first ended", stroke(o, Vec2(170, 100), 10), false,
         {right(130, 100), {SwipeDirection::Right, Vec2(160, 100), Vec2(130, 100)}},
         {right(130, 100), {SwipeDirection::Right, Vec2(160, 100), Vec2(130, 100)}}},
        {"release only: one swipe over the whole stroke", stroke(o, Vec2(170, 100), 10), true, {right(170, 100)}, {right(170, 100)}},
        {"steering left", steeringLeft, false, {fromStart}, {}},
        // One pair of positions for both fingers: finger 1, listed last, started the segment,
        // so finger 0's move up reads as a swipe to the left, then finger 1's as one right.
        // Lifting both fingers where they are does it once more.
        {"two fingers", twoFingers, false, twoFingerSwipes, twoFingerSwipes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.clear();
        second.clear();
        detector->detectSwipeOnlyAfterRelease = polling->detectSwipeOnlyAfterRelease = c.onlyAfterRelease;
        play(c.frames);
        const Vec2 start = c.frames.front().touches.front().at;
        auto expect = [&](std::vector<Seen> want) {
            for (Seen& s : want)
                if (s.end == Vec2(0)) s.end = start;
            return want;
        };
        EXPECT_EQ(first, expect(c.first)) << "SwipeDetector";
        EXPECT_EQ(second, expect(c.second)) << "SwipeDetector1";
    }
}

TEST_F(Swipes, TheLoggerNamesEveryDirectionOfTheFirstDetector) {
    LogCapture log(e);
    play(stroke(Vec2(100, 100), Vec2(170, 100), 10));
    play(stroke(Vec2(400, 400), Vec2(400, 300), 100));
    EXPECT_EQ(log.count("Swipe in Direction: Right"), 2);
    EXPECT_EQ(log.count("Swipe in Direction: Down"), 1);
    // While a finger is down the first detector writes its screen-centre line every frame.
    EXPECT_GT(log.count("mid" + std::to_string(e.screenHeight() / 2 + e.screenWidth() / 2)), 0);
}

TEST_F(Swipes, TheFirstTrailShowsWhileSteeringRightForSwipesFromTheRightHalfForSixTenthsOfASecond) {
    const float half = static_cast<float>(e.screenWidth() / 2);
    struct Case { const char* name; bool steerright; float x; bool drawn; };
    const Case cases[] = {
        {"right half, steering right", true, half + 10, true},
        {"exactly at the middle", true, half, false},
        {"left half", true, half - 200, false},
        {"not steering right", false, half + 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->setPositionCount(0);
        LogCapture log(e);
        Constants::steerright = c.steerright;
        play(stroke(Vec2(c.x, 300), Vec2(c.x + 30, 300), 30));
        ASSERT_EQ(first.size(), 1u);
        first.clear();
        EXPECT_EQ(log.count("width" + std::to_string(e.screenWidth() / 2)), c.steerright ? 1 : 0);
        ASSERT_EQ(line->positionCount(), c.drawn ? 2 : 0);
        if (!c.drawn) continue;
        // The newer point first, both 10 units in front of the camera, on the finger's path.
        testing_support::expectNearVec3(line->getPosition(0), camera->screenToWorldPoint(Vec3(c.x + 30, 300, 10)), 1e-4f);
        testing_support::expectNearVec3(line->getPosition(1), camera->screenToWorldPoint(Vec3(c.x, 300, 10)), 1e-4f);
        EXPECT_NEAR(camera->worldToScreenPoint(line->getPosition(1)).z, 10.0f, 1e-3f);
        frames(30);
        EXPECT_EQ(line->positionCount(), 2) << "still there after half a second";
        frames(8);
        EXPECT_EQ(line->positionCount(), 0) << "gone after 0.6 s";
    }
    Constants::steerright = false;
}

TEST_F(Swipes, TheSecondTrailShowsOnlyOverPanel2AndStaysUntilTheNextOne) {
    LogCapture log(e);
    Constants::rayhitname = "Panel";
    play(stroke(Vec2(100, 100), Vec2(130, 100), 30));
    EXPECT_EQ(line1->positionCount(), 0);
    Constants::rayhitname = "Panel2";
    play(stroke(Vec2(100, 100), Vec2(130, 100), 30));
    ASSERT_EQ(line1->positionCount(), 2);
    EXPECT_EQ(log.count("rightFalse"), 1);
    frames(120);
    EXPECT_EQ(line1->positionCount(), 2) << "nothing erases it";
    const Vec3 before = line1->getPosition(0);
    play(stroke(Vec2(600, 400), Vec2(600, 460), 60));
    EXPECT_NE(line1->getPosition(0), before) << "the next drawn swipe replaces it";
    EXPECT_EQ(second.size(), 3u);
}

// The handler lists outlive scenes: the first ride's drawers and logger must never be called
// in the second, nor pile up in the list.
TEST_F(Swipes, AHandlerWhoseObjectIsDestroyedIsNeverCalled) {
    int calls = 0;
    Object& doomed = e.scene().createObject("Doomed");
    Behaviour& owner = doomed.addComponent<Behaviour>();
    game::SwipeDetector::OnSwipe.add(owner, [&](const game::SwipeData&) { ++calls; });
    const size_t withIt = game::SwipeDetector::OnSwipe.size();
    play(stroke(Vec2(100, 100), Vec2(130, 100), 30));
    EXPECT_EQ(calls, 1);
    // Marked, not yet gone (that waits for the end of the frame): no more calls already.
    e.scene().destroy(doomed);
    game::SwipeDetector::OnSwipe.invoke(game::SwipeData{});
    EXPECT_EQ(calls, 1);
    play(stroke(Vec2(100, 100), Vec2(130, 100), 30));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(game::SwipeDetector::OnSwipe.size(), withIt - 1);
}

namespace {
// A finger stroke up the middle of the screen in the gameplay scene, as the window reports it:
// the swipe panel's drag events call the first detector, the second polls.
void strokeUp(Engine& e, bool withTheMouse) {
    const Vec2 at[] = {Vec2(640, 300), Vec2(640, 320), Vec2(640, 345), Vec2(640, 345)};
    for (int i = 0; i < 4; ++i) {
        e.beginFrame(1 / 60.0f);
        if (withTheMouse) {
            if (i == 0) e.input().pointerButton(0, true, at[i]);
            else if (i == 3) e.input().pointerButton(0, false, at[i]);
            else e.input().pointerMove(at[i]);
        } else {
            e.input().touchEvent(3, i == 0 ? TouchPhase::Began : i == 3 ? TouchPhase::Ended : TouchPhase::Moved, at[i]);
        }
        e.runFrame();
    }
}
} // namespace

TEST(SwipesInTheRide, AFingerOnPanel2SwipesAndDrawsTheTrailAndTheMouseDoesNot) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Engine e;
    e.openScene(1);
    e.frame(1 / 60.0f);
    Transform* panel = e.scene().find("Canvas")->transform().find("HUD/Panel2");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->object().activeInHierarchy());
    LineRenderer* trail1 = e.scene().findObjectOfType<game::SwipeDrawer1>()->lineRenderer.get();
    ASSERT_NE(trail1, nullptr);
    EXPECT_TRUE(trail1->drawOnTop) << "the road in front of the camera does not hide it";
    LogCapture log(e);
    strokeUp(e, true);
    EXPECT_EQ(log.count("Swipe in Direction: Up"), 0) << "a mouse makes no touches";
    EXPECT_EQ(trail1->positionCount(), 0);
    strokeUp(e, false);
    EXPECT_EQ(log.count("Swipe in Direction: Up"), 1);
    EXPECT_EQ(Constants::rayhitname, "Panel2");
    ASSERT_EQ(trail1->positionCount(), 2);
    Camera* camera = Camera::main(e.scene());
    EXPECT_NEAR(camera->worldToScreenPoint(trail1->getPosition(0)).y, 345.0f, 0.5f);
    EXPECT_NEAR(camera->worldToScreenPoint(trail1->getPosition(1)).y, 300.0f, 0.5f);
}

TEST(SwipesInTheRide, ThePanelStaysUnseenWhenTheButtonsFadeToOutlines) {
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Engine e;
    e.openScene(1);
    e.frame(1 / 60.0f);
    Image& panel = *e.scene().find("Canvas")->transform().find("HUD/Panel2")->object().getComponent<Image>();
    e.beginFrame(1 / 60.0f);
    e.input().keyEvent('x', true); // a key that drives nothing: the ride stays put
    e.runFrame();
    for (int i = 0; i < 30; ++i) e.frame(1 / 60.0f);
    EXPECT_FALSE(e.scene().find("Canvas")->transform().find("HUD/Brake")->object().getComponent<Image>()->fillCenter) << "faded";
    EXPECT_EQ(panel.color.w, 0.0f) << "no outline around the swipe panel";
}

TEST(SwipesInTheRide, ARidePlayedTwiceCallsOnlyTheSecondRidesSubscribers) {
    Constants::resetToLaunch();
    Engine e;
    LogCapture log(e);
    for (int ride = 1; ride <= 3; ++ride) {
        SCOPED_TRACE("ride " + std::to_string(ride));
        Constants::currentlevel = 1;
        e.openScene(1);
        e.frame(1 / 60.0f);
        // This ride's logger and drawer only, and the second detector's drawer: the earlier
        // rides' are neither called nor kept.
        EXPECT_EQ(game::SwipeDetector::OnSwipe.size(), 2u);
        EXPECT_EQ(game::SwipeDetector1::OnSwipe.size(), 1u);
        const int before = log.count("Swipe in Direction: Up");
        strokeUp(e, false);
        EXPECT_EQ(log.count("Swipe in Direction: Up"), before + 1);
    }
}

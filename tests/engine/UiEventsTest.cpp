// The interface's event system: which element a press, a drag and a release reach, and the
// interface ray cast's order.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Writes down every operation the bindings call, with its argument.
class UiProbe : public Behaviour {
public:
    static std::vector<std::string> calls;
    void note(const std::string& what) { calls.push_back(object().name() + "." + what); }
    void Down() { note("Down"); }
    void Up() { note("Up"); }
    void Click() { note("Click"); }
    void Drag() { note("Drag"); }
    void BeginDrag() { note("BeginDrag"); }
    void EndDrag() { note("EndDrag"); }
    void Number(int n) { note("Number" + std::to_string(n)); }
    void Share(float f) { note("Share" + std::to_string(f).substr(0, 4)); }
    void Say(const std::string& s) { note("Say" + s); }
    void Vanish() { note("Vanish"); scene().destroy(object()); object().setActive(false); }
    void Unhook() { note("Unhook"); scene().destroyComponent(*object().getComponent<EventTrigger>()); }
};
std::vector<std::string> UiProbe::calls;

ENGINE_REGISTER(UiProbe, "UiProbe") {
    t.op(ENGINE_MEMBER(Down)).op(ENGINE_MEMBER(Up)).op(ENGINE_MEMBER(Click)).op(ENGINE_MEMBER(Drag));
    t.op(ENGINE_MEMBER(BeginDrag)).op(ENGINE_MEMBER(EndDrag)).op(ENGINE_MEMBER(Number));
    t.op(ENGINE_MEMBER(Share)).op(ENGINE_MEMBER(Say)).op(ENGINE_MEMBER(Vanish)).op(ENGINE_MEMBER(Unhook));
}

std::string rect(float x, float y, float w, float h) {
    // Bottom-left anchored, in canvas units of the 1280x720 reference.
    return R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]}";
}

std::string trigger(const std::string& events) {
    std::string entries;
    for (const char* e : {"down", "up", "click", "drag", "beginDrag", "endDrag"}) {
        if (events.find(std::string(" ") + e + " ") == std::string::npos) continue;
        std::string op = e;
        op[0] = char(std::toupper(op[0]));
        if (!entries.empty()) entries += ", ";
        entries += R"({"event": ")" + std::string(e) + R"(", "behaviour": "UiProbe", "op": ")" + op + R"("})";
    }
    return R"({"type": "EventTrigger", "entries": [)" + entries + "]}";
}

const std::string all = " down up click drag beginDrag endDrag ";

class UiEvents : public ::testing::Test {
protected:
    void SetUp() override {
        UiProbe::calls.clear();
        // Panel fills the left half; Pad lies on it; Cover is a later sibling over Pad's right part.
        dir.write("Scenes/0.json", R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
            {"name": "Panel", "components": [)" + rect(0, 0, 640, 720) + R"(, {"type": "Image"}], "children": [
              {"name": "Pad", "components": [)" + rect(100, 100, 200, 200) + R"(, {"type": "Image"}, {"type": "UiProbe"}, )" + trigger(all) + R"(], "children": [
                {"name": "PadLabel", "components": [)" + rect(0, 0, 200, 200) + R"(, {"type": "Text", "text": "GO"}]}]},
              {"name": "Cover", "components": [)" + rect(250, 100, 200, 200) + R"(, {"type": "Image"}, {"type": "UiProbe"}, )" + trigger(" down up click ") + R"(]},
              {"name": "Knob", "components": [)" + rect(100, 400, 100, 100) + R"(, {"type": "Image"}, {"type": "UiProbe"},
                  {"type": "Button", "onClick": [{"behaviour": "UiProbe", "op": "Number", "arg": 7}, {"behaviour": "UiProbe", "op": "Say", "arg": "hi"}]}]}
            ]}]},
          {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
            {"name": "Popup", "components": [)" + rect(700, 500, 100, 100) + R"(, {"type": "Image"}]}]},
          {"name": "Underlay", "components": [{"type": "Canvas", "sortOrder": -1}], "children": [
            {"name": "Backdrop", "components": [)" + rect(0, 0, 1280, 720) + R"(, {"type": "Image"}]}]}
        ]})");
        engine.content().setBase(dir.path());
        engine.openScene(0);
        engine.frame(1.0f / 60);
    }
    // One frame in which `feed` sends the events.
    template <class F>
    void frame(F&& feed) {
        engine.beginFrame(1.0f / 60);
        feed(engine.input());
        engine.runFrame();
    }
    void press(Vec2 p) { frame([&](Input& in) { in.pointerButton(0, true, p); }); }
    void moveTo(Vec2 p) { frame([&](Input& in) { in.pointerMove(p); }); }
    void release(Vec2 p) { frame([&](Input& in) { in.pointerButton(0, false, p); }); }
    std::vector<std::string> hitNames(Vec2 p) {
        std::vector<UiHit> hits;
        engine.ui().raycast(engine.scene(), p, hits);
        std::vector<std::string> names;
        for (const UiHit& h : hits) names.push_back(h.object->name());
        return names;
    }
    using Calls = std::vector<std::string>;
    TempDir dir;
    Engine engine;
};

} // namespace

TEST_F(UiEvents, TheRayCastListsFrontMostFirstAcrossCanvasesAndSiblings) {
    // Cover is a later sibling: it lies over Pad where they overlap. Labels are no targets.
    EXPECT_EQ(hitNames({280, 150}), (std::vector<std::string>{"Cover", "Pad", "Panel", "Backdrop"}));
    EXPECT_EQ(hitNames({150, 150}), (std::vector<std::string>{"Pad", "Panel", "Backdrop"}));
    // The overlay canvas sorts above although it comes earlier than the underlay in the scene.
    EXPECT_EQ(hitNames({750, 550}), (std::vector<std::string>{"Popup", "Backdrop"}));
    EXPECT_EQ(hitNames({900, 300}), (std::vector<std::string>{"Backdrop"}));
    engine.scene().find("Canvas/Panel/Pad")->setActive(false);
    EXPECT_EQ(hitNames({150, 150}), (std::vector<std::string>{"Panel", "Backdrop"}));
}

TEST_F(UiEvents, APressReleasedOverTheSameElementClicks) {
    press({150, 150});
    release({155, 152}); // moved less than a drag
    EXPECT_EQ(UiProbe::calls, (Calls{"Pad.Down", "Pad.Up", "Pad.Click"}));
}

TEST_F(UiEvents, ReleasingElsewhereSendsTheUpToThePressedElementButNoClick) {
    press({280, 150}); // Cover, over Pad
    release({600, 600});
    EXPECT_EQ(UiProbe::calls, (Calls{"Cover.Down", "Cover.Up"}));
}

// A press on one element released over another clicks neither: the pressed one hears its up,
// the one under the release hears nothing.
TEST_F(UiEvents, APressReleasedOverAnotherElementClicksNothing) {
    struct Case {
        const char* what;
        Vec2 press, release;
        Calls calls;
    };
    const Case cases[] = {
        {"cover, released over the pad", {280, 150}, {150, 150}, {"Cover.Down", "Cover.Up"}},
        {"cover, released over the button", {280, 150}, {150, 450}, {"Cover.Down", "Cover.Up"}},
        {"button, released over the cover", {150, 450}, {280, 150}, {}},
        {"button, released over another canvas", {150, 450}, {750, 550}, {}},
        {"button, released over itself", {150, 450}, {152, 451}, {"Knob.Number7", "Knob.Sayhi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiProbe::calls.clear();
        press(c.press);
        release(c.release);
        EXPECT_EQ(UiProbe::calls, c.calls);
    }
}

TEST_F(UiEvents, ADragBeginsPastTheThresholdAndFollowsEveryMove) {
    press({150, 150});
    moveTo({155, 150}); // 5 px: still a press
    moveTo({162, 150}); // 12 px from the press: the drag begins, and this move is its first
    moveTo({170, 150});
    moveTo({170, 150}); // no movement, no drag event
    release({175, 150});
    EXPECT_EQ(UiProbe::calls,
              (Calls{"Pad.Down", "Pad.BeginDrag", "Pad.Drag", "Pad.Drag", "Pad.Drag", "Pad.Up", "Pad.Click", "Pad.EndDrag"}));
}

TEST_F(UiEvents, PressAndReleaseInOneFrameStillArriveInOrder) {
    frame([](Input& in) {
        in.pointerButton(0, true, {150, 150});
        in.pointerButton(0, false, {150, 150});
    });
    EXPECT_EQ(UiProbe::calls, (Calls{"Pad.Down", "Pad.Up", "Pad.Click"}));
}

TEST_F(UiEvents, AButtonClickCallsItsBindingsWithTheirArguments) {
    press({150, 450});
    EXPECT_TRUE(engine.scene().find("Canvas/Panel/Knob")->getComponent<Button>()->pressed());
    release({150, 450});
    EXPECT_EQ(UiProbe::calls, (Calls{"Knob.Number7", "Knob.Sayhi"}));
}

TEST_F(UiEvents, AButtonThatIsNotInteractableKeepsItsElementQuiet) {
    Object* pad = engine.scene().find("Canvas/Panel/Pad");
    pad->addComponent<Button>().interactable = false;
    engine.scene().find("Canvas/Panel/Knob")->getComponent<Button>()->interactable = false;
    press({150, 150});
    release({150, 150});
    press({150, 450});
    release({150, 450});
    EXPECT_TRUE(UiProbe::calls.empty()) << UiProbe::calls.front();
    // Still there for the ray cast: it blocks what lies under it.
    EXPECT_EQ(hitNames({150, 150}).front(), "Pad");
}

TEST_F(UiEvents, EachFingerPressesItsOwnElement) {
    frame([](Input& in) { in.touchEvent(3, TouchPhase::Began, {150, 150}); });
    frame([](Input& in) { in.touchEvent(8, TouchPhase::Began, {280, 150}); });
    frame([](Input& in) { in.touchEvent(8, TouchPhase::Ended, {280, 150}); });
    frame([](Input& in) { in.touchEvent(3, TouchPhase::Canceled, {150, 150}); });
    // The first finger drives the pointer too, yet its press arrives once; a cancelled touch does not click.
    EXPECT_EQ(UiProbe::calls, (Calls{"Pad.Down", "Cover.Down", "Cover.Up", "Cover.Click", "Pad.Up"}));
}

TEST_F(UiEvents, AnElementThatHidesItselfFinishesItsClickAndHearsNoMore) {
    Object* knob = engine.scene().find("Canvas/Panel/Knob");
    knob->getComponent<Button>()->onClick.front().op = "Vanish";
    knob->addComponent<EventTrigger>().entries = engine.scene().find("Canvas/Panel/Pad")->getComponent<EventTrigger>()->entries;
    frame([](Input& in) {
        in.pointerButton(0, true, {150, 450});
        in.pointerButton(0, false, {150, 450});
        in.pointerButton(0, true, {150, 450});
        in.pointerButton(0, false, {150, 450});
    });
    engine.frame(1.0f / 60);
    EXPECT_EQ(UiProbe::calls, (Calls{"Knob.Down", "Knob.Up", "Knob.Click", "Knob.Vanish", "Knob.Sayhi"}));
    EXPECT_EQ(engine.scene().find("Canvas/Panel/Knob"), nullptr);
}

// Its press takes the element's trigger away, in the middle of the trigger's own call: the
// release of the same frame finds nothing to call, and the element is no target any more.
TEST_F(UiEvents, AnElementWhoseTriggerGoesOnItsPressHearsNoMore) {
    Object* pad = engine.scene().find("Canvas/Panel/Pad");
    pad->getComponent<EventTrigger>()->entries.front().op = "Unhook"; // the down entry
    frame([](Input& in) {
        in.pointerButton(0, true, {150, 150});
        in.pointerButton(0, false, {150, 150});
    });
    EXPECT_EQ(UiProbe::calls, (Calls{"Pad.Unhook"}));
    EXPECT_EQ(pad->getComponent<EventTrigger>(), nullptr);
    press({150, 150});
    release({150, 150});
    EXPECT_EQ(UiProbe::calls, (Calls{"Pad.Unhook"}));
}

TEST(UiBindingContent, MistakesInABindingAreRefusedWithTheirPlace) {
    struct Case { const char* binding; const char* says; };
    const Case cases[] = {
        {R"({"event": "hover", "behaviour": "UiProbe", "op": "Down"})", "/entries/0/event"},
        {R"({"event": "down", "behaviour": "NoSuchThing", "op": "Down"})", "no component type is called \"NoSuchThing\""},
        {R"({"event": "down", "behaviour": "UiProbe", "op": "Dwon"})", "UiProbe has no operation \"Dwon\""},
        {R"({"event": "down", "behaviour": "UiProbe", "op": "Number"})", "takes a whole number"},
        {R"({"event": "down", "behaviour": "UiProbe", "op": "Number", "arg": "seven"})", "/entries/0/arg"},
        {R"({"event": "down", "behaviour": "UiProbe", "op": "Down", "arg": 1})", "takes no argument"},
        {R"({"event": "down", "behaviour": "UiProbe", "op": "Down", "target": {"ref": "Plain"}})", "has no UiProbe"},
        {R"({"event": "down", "behaviour": "UiProbe", "op": "Down", "tagret": {"ref": "Plain"}})", "unknown key"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("Resources/Thing.json", std::string(R"({"name": "Thing", "components": [{"type": "EventTrigger", "entries": [)") +
                                               c.binding + R"(]}], "children": [{"name": "Plain"}]})");
        Engine engine;
        engine.content().setBase(dir.path());
        engine.openEmptyScene();
        EXPECT_EQ(engine.instantiate("Thing"), nullptr) << c.binding;
        ASSERT_FALSE(engine.contentErrors().empty()) << c.binding;
        EXPECT_NE(engine.contentErrors().back().find(c.says), std::string::npos) << engine.contentErrors().back();
        EXPECT_NE(engine.contentErrors().back().find("Thing.json"), std::string::npos) << engine.contentErrors().back();
    }
}

// Canvases of equal sort order draw in the order a walk down the hierarchy meets them (roots
// in scene order, children in theirs), whatever order they were made in; a canvas inside a
// switched-on canvas is a part of it, inside a switched-off one a canvas of its own.
TEST(UiDrawOrder, CanvasesFollowTheHierarchyWalkNotTheOrderTheyWereMade) {
    Engine engine;
    engine.openEmptyScene();
    Scene& s = engine.scene();
    auto element = [&](const char* name, Transform* parent, bool canvas) -> Object& {
        Object& o = s.createObject(name, parent);
        o.addComponent<RectTransform>();
        if (canvas) o.addComponent<Canvas>();
        o.addComponent<Image>();
        return o;
    };
    Object& holder = element("Holder", nullptr, false);    // a root, first in the scene
    element("Later", nullptr, true);                       // a root canvas made next
    Object& branch = element("Branch", &holder.transform(), false);
    Object& deep = element("Deep", &branch.transform(), true); // made last, met first
    element("Part", &deep.transform(), true);              // inside Deep: one of its pieces
    Object& off = element("Off", &holder.transform(), true);
    off.getComponent<Canvas>()->setEnabled(false);
    element("Inner", &off.transform(), true);
    Object& last = element("Top", nullptr, true);
    last.getComponent<Canvas>()->sortOrder = -1;
    engine.frame(1.0f / 60);
    auto names = [&] {
        std::vector<std::string> out;
        for (Graphic* g : engine.ui().drawOrder(s)) out.push_back(g->object().name());
        return out;
    };
    // Holder and Branch lie under no canvas; Off's own image is no canvas's either.
    EXPECT_EQ(names(), (std::vector<std::string>{"Top", "Deep", "Part", "Inner", "Later"}));
    off.getComponent<Canvas>()->setEnabled(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Top", "Deep", "Part", "Off", "Inner", "Later"}));
    branch.setActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Top", "Off", "Inner", "Later"}));
    s.destroy(off);
    EXPECT_EQ(names(), (std::vector<std::string>{"Top", "Later"}));
}

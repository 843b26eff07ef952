// Structural changes made from inside the frame's passes: a component destroyed mid-pass
// takes no further part in the frame and leaves at its end, and the scene in use is never
// replaced under a running pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "EngineTestSupport.h"
#include "engine/core/Routine.h"
#include "engine/runtime/Engine.h"

using namespace engine;
using testing_support::PhysicsEventLog;
using testing_support::PhysicsScene;

namespace {

std::vector<std::string> g_log;

// Writes down every call it takes. From its awake it asks for a delayed call and starts a
// routine, both due in the first frame.
struct Witness : Behaviour {
    std::string id = "W";
    void awake() override {
        engine().scheduler().after(this, 0.0f, [this] { g_log.push_back(id + ".call"); });
        engine().scheduler().start(*this, ticking());
    }
    void start() override { g_log.push_back(id + ".start"); }
    void fixedUpdate() override { g_log.push_back(id + ".fixed"); }
    void update() override { g_log.push_back(id + ".update"); }
    void lateUpdate() override { g_log.push_back(id + ".late"); }
    void onAnimatorIK(int) override { g_log.push_back(id + ".ik"); }
    void onGUI(Gui&) override { g_log.push_back(id + ".gui"); }
    void onTriggerEnter(Collider&) override { g_log.push_back(id + ".enter"); }
    void onDisable() override { g_log.push_back(id + ".disable"); }
    void onDestroy() override { g_log.push_back(id + ".destroy"); }
    Routine ticking() {
        for (;;) {
            co_await NextFrame{};
            g_log.push_back(id + ".routine");
        }
    }
};

enum class Pass { Start, FixedUpdate, TriggerEnter, Update, DelayedCall, IK, LateUpdate, GUI };

// Acts once, in the pass it is told, on the components that come after it.
struct Actor : Behaviour {
    Pass when = Pass::Update;
    std::function<void(Actor&)> act;
    bool done = false;
    void awake() override {
        // Asked for before the witnesses' own, so it comes first in the frame's calls.
        engine().scheduler().after(this, 0.0f, [this] { at(Pass::DelayedCall); });
    }
    void start() override { at(Pass::Start); }
    void fixedUpdate() override { at(Pass::FixedUpdate); }
    void onTriggerEnter(Collider&) override { at(Pass::TriggerEnter); }
    void update() override { at(Pass::Update); }
    void onAnimatorIK(int) override { at(Pass::IK); }
    void lateUpdate() override { at(Pass::LateUpdate); }
    void onGUI(Gui&) override { at(Pass::GUI); }
    void at(Pass p) {
        if (p != when || done) return;
        done = true;
        act(*this);
    }
};

struct PassCase {
    const char* name;
    Pass when;
    const char* step; // how the engine names the step in its refusal
};

const PassCase kPasses[] = {
    {"start", Pass::Start, "start pass"},
    {"fixed update", Pass::FixedUpdate, "fixed update pass"},
    {"trigger enter", Pass::TriggerEnter, "physics callbacks"},
    {"update", Pass::Update, "update pass"},
    {"delayed call", Pass::DelayedCall, "delayed calls and routines"},
    {"IK", Pass::IK, "IK pass"},
    {"late update", Pass::LateUpdate, "late update pass"},
    {"GUI", Pass::GUI, "GUI pass"},
};

// An actor on a trigger that a ball already overlaps (so it is entered in the first step),
// the component it acts on after it on the same object, and a bystander later in the scene.
struct Stage : PhysicsScene {
    Object* actorObject = nullptr;
    Actor* actor = nullptr;
    Witness* victim = nullptr;
    explicit Stage(Pass when) {
        g_log.clear();
        actorObject = &box("trigger", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
        actor = &actorObject->addComponent<Actor>();
        actor->when = when;
        victim = &actorObject->addComponent<Witness>();
        victim->id = "V";
        ball("ball", Vec3(0, 0, 0), 0.5f, 1.0f);
        engine.scene().createObject("bystander").addComponent<Witness>().id = "B";
    }
    static long count(const std::string& call) { return std::count(g_log.begin(), g_log.end(), call); }
    static long at(const std::string& call) { return std::find(g_log.begin(), g_log.end(), call) - g_log.begin(); }
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

// The victim comes after the actor in scene order and on its object, so that the pass
// reaches it right after the removal.
TEST(FrameChanges, AComponentDestroyedMidPassSitsOutTheFrameAndLeavesAtItsEnd) {
    for (const PassCase& c : kPasses) {
        SCOPED_TRACE(c.name);
        Stage s(c.when);
        size_t mark = 0;
        const Component* foundAfterRemoval = s.victim;
        bool listedAfterRemoval = true;
        const Component* foundAfterReadding = nullptr;
        const Component* readded = nullptr;
        s.actor->act = [&](Actor& a) {
            a.scene().destroyComponent(*s.victim);
            mark = g_log.size();
            foundAfterRemoval = a.object().getComponent<Witness>();
            std::vector<Witness*> all;
            a.scene().findObjectsOfType(all);
            listedAfterRemoval = std::find(all.begin(), all.end(), s.victim) != all.end();
            // One of the same type again, in the same frame: that is the one found.
            auto& fresh = a.object().addComponent<Witness>();
            fresh.id = "new";
            readded = &fresh;
            foundAfterReadding = a.object().getComponent<Witness>();
        };
        Handle<Component> victim(s.victim);
        s.steps(1);
        ASSERT_TRUE(s.actor->done) << "the actor never ran in its pass";
        EXPECT_EQ(foundAfterRemoval, nullptr);
        EXPECT_FALSE(listedAfterRemoval);
        EXPECT_EQ(foundAfterReadding, readded);
        // Nothing more of the victim in the frame, then its disable and destroy, last.
        std::vector<std::string> victimAfter;
        for (size_t i = mark; i < g_log.size(); ++i)
            if (startsWith(g_log[i], "V.")) victimAfter.push_back(g_log[i]);
        EXPECT_EQ(victimAfter, (std::vector<std::string>{"V.disable", "V.destroy"}));
        EXPECT_LT(Stage::at("B.gui"), Stage::at("V.disable")) << "the victim left before the frame's end";
        EXPECT_FALSE(victim);
        ASSERT_NE(s.actorObject->getComponent<Witness>(), nullptr);
        EXPECT_EQ(s.actorObject->getComponent<Witness>()->id, "new");
        s.steps(3);
        EXPECT_EQ(Stage::count("V.disable"), 1);
        EXPECT_EQ(Stage::count("V.destroy"), 1);
        // Made during the start pass, it starts in that pass; made later, in the next frame's.
        EXPECT_EQ(Stage::count("new.update"), c.when == Pass::Start ? 4 : 3);
        EXPECT_EQ(Stage::count("B.update"), 4);
    }
}

// Destroyed twice, or with its object in the same frame: the callbacks still come once.
TEST(FrameChanges, DestroyingAComponentAgainOrWithItsObjectCallsBackOnce) {
    for (bool objectToo : {false, true}) {
        SCOPED_TRACE(objectToo ? "with its object" : "twice");
        Stage s(Pass::Update);
        s.actor->act = [&](Actor& a) {
            a.scene().destroyComponent(*s.victim);
            a.scene().destroyComponent(*s.victim);
            if (objectToo) a.scene().destroy(a.object());
        };
        s.steps(2);
        EXPECT_EQ(Stage::count("V.disable"), 1);
        EXPECT_EQ(Stage::count("V.destroy"), 1);
        EXPECT_LT(Stage::at("V.disable"), Stage::at("V.destroy"));
        EXPECT_EQ(s.engine.scene().find("trigger") == nullptr, objectToo);
    }
}

// The trigger's own collider goes in its enter callback, in the first of five fixed steps of
// a frame: the enter that has begun reaches both sides, the rest of the frame's steps bring no
// stays, and the contact ends with one exit on each side as the collider leaves.
TEST(FrameChanges, AColliderDestroyedInItsCallbackEndsItsContactOnce) {
    Stage s(Pass::TriggerEnter);
    auto& ballLog = s.engine.scene().find("ball")->addComponent<PhysicsEventLog>();
    auto& triggerLog = s.actorObject->addComponent<PhysicsEventLog>();
    s.actor->act = [](Actor& a) { a.scene().destroyComponent(*a.object().getComponent<Collider>()); };
    s.engine.frame(5 * Time::fixedDeltaTime);
    s.steps(3);
    EXPECT_EQ(ballLog.events, (std::vector<std::string>{"enter trigger", "exit trigger"}));
    EXPECT_EQ(triggerLog.events, (std::vector<std::string>{"enter ball", "exit ball"}));
    EXPECT_EQ(s.actorObject->getComponent<Collider>(), nullptr);
}

// Opening a scene from inside a pass is refused with the call and the step named; the scene
// in use goes on through the rest of the frame.
TEST(FrameChanges, OpeningASceneInsideAPassIsRefused) {
    for (const PassCase& c : kPasses) {
        for (bool empty : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (empty ? " openEmptyScene" : " openScene"));
            Stage s(c.when);
            std::string refusal;
            s.actor->act = [&](Actor& a) {
                try {
                    if (empty)
                        a.engine().openEmptyScene();
                    else
                        a.engine().openScene(0);
                } catch (const std::logic_error& e) {
                    refusal = e.what();
                }
            };
            const unsigned long serial = s.engine.scene().serial();
            s.steps(1);
            EXPECT_NE(refusal.find(empty ? "Engine::openEmptyScene" : "Engine::openScene"), std::string::npos) << refusal;
            EXPECT_NE(refusal.find(c.step), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("loadSceneAsync"), std::string::npos) << refusal;
            EXPECT_EQ(s.engine.scene().serial(), serial);
            EXPECT_EQ(Stage::count("B.gui"), 1);
            EXPECT_EQ(Stage::count("V.gui"), 1);
        }
    }
}

// Uncaught, the refusal leaves the frame, and the scene is still there to run the next one.
TEST(FrameChanges, AnUncaughtRefusalLeavesTheSceneRunning) {
    Stage s(Pass::Update);
    s.actor->act = [](Actor& a) { a.engine().openEmptyScene(); };
    const unsigned long serial = s.engine.scene().serial();
    EXPECT_THROW(s.steps(1), std::logic_error);
    EXPECT_EQ(s.engine.runningStep(), nullptr);
    EXPECT_EQ(Stage::count("B.update"), 0) << "the throw ends the pass at the actor";
    s.steps(1);
    EXPECT_EQ(s.engine.scene().serial(), serial);
    EXPECT_EQ(Stage::count("B.update"), 1);
    // Between frames the call is the ordinary one.
    s.engine.openEmptyScene();
    EXPECT_NE(s.engine.scene().serial(), serial);
}

// A load asked for inside a pass is the way in: it swaps at the start of a later frame.
TEST(FrameChanges, ALoadAskedInsideAPassSwapsInALaterFrame) {
    testing_support::TempDir dir;
    dir.write("Scenes/2.json", R"({"objects": [{"name": "next"}]})");
    Stage s(Pass::Update);
    s.engine.content().setBase(dir.path());
    s.actor->act = [](Actor& a) { a.engine().loadSceneAsync(2); };
    s.steps(1);
    EXPECT_EQ(s.engine.scene().buildIndex(), -1);
    EXPECT_EQ(Stage::count("V.destroy"), 0);
    s.steps(1);
    EXPECT_EQ(s.engine.scene().buildIndex(), 2);
    EXPECT_NE(s.engine.scene().find("next"), nullptr);
    EXPECT_EQ(Stage::count("V.destroy"), 1);
}

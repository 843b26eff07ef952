// The frame's order and the behaviour lifecycle: what runs when, and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/ObjectPool.h"
#include "engine/core/TypeRegistry.h"
#include "EngineTestSupport.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Behaviour {
public:
    std::string id = "R";
    bool spawnInAwake = false;
    int spawnInStart = 0; // makes a child that makes its own, this many deep
    bool destroySelfInUpdate = false;
    void awake() override {
        g_calls.push_back(id + ".awake");
        if (spawnInAwake) {
            Object& o = scene().createObject("spawned");
            o.addComponent<Recorder>().id = id + "-child";
        }
    }
    void onEnable() override { g_calls.push_back(id + ".enable"); }
    void onDisable() override { g_calls.push_back(id + ".disable"); }
    void start() override {
        g_calls.push_back(id + ".start");
        if (spawnInStart > 0) {
            Object& o = scene().createObject("spawned");
            auto& child = o.addComponent<Recorder>();
            child.id = id + "+";
            child.spawnInStart = spawnInStart - 1;
        }
    }
    void update() override {
        g_calls.push_back(id + ".update");
        if (destroySelfInUpdate) scene().destroy(object());
    }
    void fixedUpdate() override { g_calls.push_back(id + ".fixed"); }
    void lateUpdate() override { g_calls.push_back(id + ".late"); }
    void onGUI(Gui&) override { g_calls.push_back(id + ".gui"); }
    void onDestroy() override { g_calls.push_back(id + ".destroy"); }
    void Ping() { g_calls.push_back(id + ".Ping@" + std::to_string(engine().time().time)); }
};

ENGINE_REGISTER(Recorder, "LifecycleRecorder") {
    t.field(ENGINE_MEMBER(id));
    t.op(ENGINE_MEMBER(Ping));
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        engine.openEmptyScene();
    }
    Object& make(const std::string& id, bool active = true) {
        // Built as content is: the fields are set before anything wakes.
        engine.scene().beginBuild();
        Object& o = engine.scene().createObject(id);
        o.setActive(active);
        o.addComponent<Recorder>().id = id;
        engine.scene().endBuild();
        return o;
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : g_calls) n += c == call;
        return n;
    }
    Engine engine;
};

} // namespace

TEST_F(Lifecycle, OneFrameRunsThePassesInTheAgreedOrder) {
    make("A");
    g_calls.clear();
    engine.frame(0.02f); // exactly one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.start", "A.fixed", "A.update", "A.late", "A.gui"}));
}

TEST_F(Lifecycle, AwakeAndEnableComeAtCreationStartBeforeTheFirstUpdate) {
    make("A");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.awake", "A.enable"}));
    engine.frame(1 / 60.0f);
    engine.frame(1 / 60.0f);
    EXPECT_EQ(count("A.start"), 1);
    EXPECT_EQ(count("A.update"), 2);
}

TEST_F(Lifecycle, ObjectsMadeDuringAnAwakeStartInTheSamePass) {
    g_calls.clear();
    Object& o = engine.scene().createObject("parent");
    engine.scene().beginBuild();
    auto& r = o.addComponent<Recorder>();
    r.id = "P";
    r.spawnInAwake = true;
    engine.scene().endBuild();
    engine.frame(0.01f);
    const auto startP = std::find(g_calls.begin(), g_calls.end(), "P.start");
    const auto startC = std::find(g_calls.begin(), g_calls.end(), "P-child.start");
    const auto firstUpdate = std::find(g_calls.begin(), g_calls.end(), "P.update");
    ASSERT_NE(startC, g_calls.end());
    EXPECT_LT(startP, firstUpdate);
    EXPECT_LT(startC, firstUpdate);
}

// The start pass goes round again for objects made while starting, however deep the chain.
TEST_F(Lifecycle, ObjectsMadeWhileStartingStartInTheSamePass) {
    for (int depth : {1, 2, 4}) {
        SCOPED_TRACE(depth);
        g_calls.clear();
        engine.openEmptyScene();
        auto& r = engine.scene().createObject("parent").addComponent<Recorder>();
        r.id = "S";
        r.spawnInStart = depth;
        engine.frame(0.01f);
        const auto firstUpdate = std::find(g_calls.begin(), g_calls.end(), "S.update");
        ASSERT_NE(firstUpdate, g_calls.end());
        std::string id = "S";
        for (int d = 0; d <= depth; ++d, id += "+") {
            const auto started = std::find(g_calls.begin(), g_calls.end(), id + ".start");
            ASSERT_NE(started, g_calls.end()) << id << " never started";
            EXPECT_LT(started, firstUpdate) << id << " started after the frame's updates";
            EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), id + ".start"), 1) << id;
        }
    }
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivationOnly) {
    Object& o = make("A", false);
    engine.frame(0.02f);
    EXPECT_TRUE(g_calls.empty());
    o.setActive(true);
    engine.frame(0.02f);
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(count("A.awake"), 1);
    EXPECT_EQ(count("A.start"), 1);
    EXPECT_EQ(count("A.enable"), 2);
    EXPECT_EQ(count("A.disable"), 1);
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheChildren) {
    Object& parent = make("P");
    Object& child = make("C");
    child.transform().setParent(&parent.transform());
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(count("C.disable"), 1);
    EXPECT_EQ(engine.scene().find("C"), nullptr);
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    Object& parent = make("P");
    Object& child = make("C");
    child.transform().setParent(&parent.transform());
    parent.getComponent<Recorder>()->destroySelfInUpdate = true;
    Handle<Object> hp(&parent), hc(&child);
    engine.frame(0.01f);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    // Marked objects take no further part in the frame; both left at its end.
    EXPECT_EQ(count("C.update"), 0);
    EXPECT_EQ(count("P.destroy"), 1);
    EXPECT_EQ(count("C.destroy"), 1);
    const auto disable = std::find(g_calls.begin(), g_calls.end(), "P.disable");
    const auto destroy = std::find(g_calls.begin(), g_calls.end(), "P.destroy");
    EXPECT_LT(disable, destroy);
}

TEST_F(Lifecycle, NoFixedStepsAtTimeScaleZeroAndTheFrameTimeIsCapped) {
    make("A");
    engine.time().timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) engine.frame(1 / 60.0f);
    EXPECT_EQ(count("A.fixed"), 0);
    EXPECT_EQ(engine.time().time, 0.0);
    engine.time().timeScale = 1.0f;
    engine.frame(5.0f);
    EXPECT_NEAR(engine.time().unscaledDeltaTime, 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(count("A.fixed"), 16); // 0.333 s / 0.02 s
}

TEST_F(Lifecycle, FiftyFixedStepsInOneSecondAtSixtyFrames) {
    make("A");
    for (int i = 0; i < 60; ++i) engine.frame(1 / 60.0f);
    EXPECT_EQ(count("A.fixed"), 50);
}

TEST_F(Lifecycle, SceneReplacementDiscardsEveryObjectAtTheStartOfALaterFrame) {
    testing_support::TempDir dir;
    dir.write("Scenes/2.json", R"({"objects": [{"name": "New", "components": [{"type": "LifecycleRecorder", "id": "New"}]}]})");
    engine.content().setBase(dir.path());
    Object& o = make("Old");
    Handle<Object> h(&o);
    engine.loadSceneAsync(2);
    // The old scene runs and draws one more frame (whatever was put up for the wait is seen),
    // and the frame after swaps it out.
    engine.frame(0.01f);
    EXPECT_TRUE(h);
    EXPECT_EQ(count("Old.update"), 1);
    g_calls.clear();
    engine.frame(0.01f);
    EXPECT_FALSE(h);
    EXPECT_EQ(g_calls.front(), "Old.disable");
    EXPECT_EQ(count("Old.destroy"), 1);
    EXPECT_EQ(engine.scene().buildIndex(), 2);
    ASSERT_EQ(engine.scene().objects().size(), 1u);
    EXPECT_EQ(engine.scene().objects().front()->name(), "New");
    EXPECT_EQ(count("New.start"), 1);
}

TEST_F(Lifecycle, FindingReturnsActiveObjectsInSceneOrder) {
    Object& a = make("A");
    Object& b = make("B");
    Object& c = make("C", false);
    a.setTag("wheel");
    b.setTag("wheel");
    c.setTag("wheel");
    Object& kid = make("Kid");
    kid.transform().setParent(&b.transform());
    std::vector<Object*> all;
    engine.scene().findAllWithTag("wheel", all);
    EXPECT_EQ(all, (std::vector<Object*>{&a, &b}));
    EXPECT_EQ(engine.scene().findWithTag("wheel"), &a);
    EXPECT_EQ(engine.scene().find("B/Kid"), &kid);
    EXPECT_EQ(engine.scene().find("C"), nullptr);
    EXPECT_EQ(engine.scene().findObjectOfType<Recorder>(), a.getComponent<Recorder>());
}

// Copies made ahead: they wake when made but neither start nor run until taken; a copy taken
// starts in the next start pass as a fresh instance would, after everything made before it
// in scene order; given back it is switched off, and taken again it starts afresh. A pool
// with nothing idle makes another copy.
TEST_F(Lifecycle, PooledCopiesStartWhenTakenAndAgainWhenTakenBack) {
    testing_support::TempDir dir;
    dir.write("Resources/Puff.json", R"({"name": "Puff", "children": [
        {"name": "Core", "components": [{"type": "LifecycleRecorder", "id": "P"}]}]})");
    engine.content().setBase(dir.path());
    ObjectPool pool;
    pool.fill(engine, "Puff", 2);
    EXPECT_EQ(pool.made(), 2);
    EXPECT_EQ(pool.idle(), 2);
    engine.frame(0.01f);
    EXPECT_EQ(count("P.awake"), 2);
    EXPECT_EQ(count("P.start"), 0);
    EXPECT_EQ(count("P.update"), 0) << "idle copies run nothing";

    make("Later");
    Object* a = pool.take(Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    const auto& order = engine.scene().objects();
    EXPECT_EQ(order[order.size() - 2], a) << "at the end of scene order, as if just made";
    EXPECT_EQ(order.back()->name(), "Core");
    std::vector<Recorder*> found;
    engine.scene().findObjectsOfType(found);
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[found.size() - 2]->id, "Later");
    EXPECT_EQ(&found.back()->object(), order.back()) << "a search by type meets it where scene order has it";
    g_calls.clear();
    engine.frame(0.01f);
    EXPECT_EQ(count("P.start"), 1);
    const auto starts = std::find(g_calls.begin(), g_calls.end(), "P.start");
    EXPECT_LT(std::find(g_calls.begin(), g_calls.end(), "Later.start"), starts) << "starts after what was made before it";
    EXPECT_EQ(count("P.update"), 1);

    pool.give(*a);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(pool.idle(), 2);
    g_calls.clear();
    engine.frame(0.01f);
    EXPECT_EQ(count("P.update"), 0);
    // Taken again: the same copy (the last given back), started afresh, not woken again.
    Object* again = pool.take(Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_EQ(again, a);
    engine.frame(0.01f);
    EXPECT_EQ(count("P.enable"), 1);
    EXPECT_EQ(count("P.start"), 1);
    EXPECT_EQ(count("P.awake"), 0);

    // The other idle one, then a third made on demand.
    EXPECT_NE(pool.take(Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pool.idle(), 0);
    EXPECT_NE(pool.take(Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pool.made(), 3);
    // What is not the pool's own is not taken in.
    Object& stranger = make("Stranger");
    pool.give(stranger);
    EXPECT_TRUE(stranger.activeInHierarchy());
    EXPECT_EQ(pool.idle(), 0);
}

namespace {
class LoudRecorder : public Recorder {};
} // namespace

// Finding by class visits the scene's lists of each class: the answer must still be the
// scene's order (objects as made, then components as added), over subclasses, components
// added later to older objects, and objects that leave or switch off.
TEST_F(Lifecycle, FindingByClassKeepsSceneOrderOverSubclassesAndChanges) {
    Object& a = make("A");
    Object& b = make("B");
    Object& c = make("C");
    auto& loudB = b.addComponent<LoudRecorder>();
    auto& lateA = a.addComponent<LoudRecorder>(); // added last, to the first object
    a.getComponent<Recorder>()->setEnabled(false); // a disabled component is still found
    auto found = [&] {
        std::vector<Recorder*> out;
        engine.scene().findObjectsOfType(out);
        return out;
    };
    const auto ra = a.getComponent<Recorder>(), rb = b.getComponent<Recorder>(), rc = c.getComponent<Recorder>();
    EXPECT_EQ(found(), (std::vector<Recorder*>{ra, &lateA, rb, &loudB, rc}));
    std::vector<LoudRecorder*> loud;
    engine.scene().findObjectsOfType(loud);
    EXPECT_EQ(loud, (std::vector<LoudRecorder*>{&lateA, &loudB}));
    EXPECT_EQ(engine.scene().findObjectOfType<LoudRecorder>(), &lateA);

    a.setActive(false);
    EXPECT_EQ(found(), (std::vector<Recorder*>{rb, &loudB, rc}));
    EXPECT_EQ(engine.scene().findObjectOfType<LoudRecorder>(), &loudB);
    engine.scene().destroy(b); // marked: not found from now, gone at the frame's end
    EXPECT_EQ(found(), (std::vector<Recorder*>{rc}));
    engine.frame(1.0f / 60);
    a.setActive(true);
    engine.scene().destroyComponent(lateA);
    EXPECT_EQ(found(), (std::vector<Recorder*>{ra, rc}));
    EXPECT_EQ(engine.scene().findObjectOfType<LoudRecorder>(), nullptr);
    Object& d = make("D");
    d.transform().setParent(&a.transform());
    EXPECT_EQ(found(), (std::vector<Recorder*>{ra, rc, d.getComponent<Recorder>()}));
}

// World placements are kept between questions: every change above a transform (its own, a
// parent's, a new parent, leaving one) must show at once, to the bit as worked out afresh.
TEST_F(Lifecycle, KeptWorldPlacementsFollowEveryChangeAbove) {
    Scene& s = engine.scene();
    Object& top = s.createObject("Top");
    Object& mid = s.createObject("Mid", &top.transform());
    Object& leaf = s.createObject("Leaf", &mid.transform());
    Object& other = s.createObject("Other");
    // The same chain made afresh from the same local placements, for the expected answer.
    auto afresh = [&](const Transform& t) {
        Mat4 m(1.0f);
        std::vector<const Transform*> chain;
        for (const Transform* p = &t; p; p = p->parent()) chain.push_back(p);
        Quat q(1, 0, 0, 0);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Transform& p = **it;
            m = m * (glm::translate(Mat4(1.0f), p.localPosition()) * glm::mat4_cast(p.localRotation()) *
                     glm::scale(Mat4(1.0f), p.localScale()));
            q = it == chain.rbegin() ? p.localRotation() : glm::normalize(q * p.localRotation());
        }
        return std::pair{m, q};
    };
    auto check = [&](const char* when) {
        const auto [m, q] = afresh(leaf.transform());
        EXPECT_TRUE(leaf.transform().localToWorldMatrix() == m) << when;
        EXPECT_TRUE(leaf.transform().rotation() == q) << when;
        const Transform* up = leaf.transform().parent();
        const Vec3 at = leaf.transform().localPosition();
        EXPECT_TRUE(leaf.transform().position() == (up ? Vec3(afresh(*up).first * Vec4(at, 1.0f)) : at)) << when;
    };
    leaf.transform().setLocalPosition({0, 1, 2});
    mid.transform().setLocalRotation(eulerToQuat({0, 30, 0}));
    check("first asked");
    top.transform().setLocalPosition({5, 0, 0});
    check("the top moved");
    top.transform().setLocalRotation(eulerToQuat({10, 0, 5}));
    mid.transform().setLocalScale({2, 2, 2});
    check("the top turned and the middle grew");
    other.transform().setLocalPosition({0, 0, 40});
    leaf.transform().setParent(&other.transform(), false);
    check("a new parent");
    other.transform().rotate({0, 90, 0});
    check("the new parent turned");
    leaf.transform().setParent(nullptr, false);
    check("no parent");
}

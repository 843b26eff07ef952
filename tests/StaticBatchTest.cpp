// The still pieces of a course drawn as merged batches: the picture and the ride are what
// they were without them, what the course logic looks for is never merged, and a piece that
// is switched off after all takes its batch apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/bicycle_code.h"
#include "game/state/Constants.h"

using namespace engine;

namespace {

class CourseDrawing : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 180;
    void open(int level, bool batching) {
        WindowOptions wo;
        wo.width = W;
        wo.height = H;
        wo.offscreen = true;
        wo.vsync = false;
        std::string error;
        if (!window) window = Window::open(wo, error);
        ASSERT_TRUE(window) << error;
        e = std::make_unique<Engine>(EngineOptions{false, W, H});
        auto r = GlRenderer::create(*e, window->gles(), error);
        ASSERT_TRUE(r) << error;
        renderer = r.get();
        renderer->setStaticBatching(batching);
        e->setRenderer(std::move(r));
        e->setScreenSize(W, H);
        e->setQualityLevel(2);
        game::Constants::resetToLaunch();
        game::Constants::currentlevel = level;
        game::Constants::currentcar = 0;
        e->openScene(1);
        e->frame(1 / 60.0f);
        game::Constants::accel = true;
    }
    void ride(int frames) {
        for (int i = 0; i < frames; ++i) e->frame(1 / 60.0f);
    }
    std::vector<unsigned char> pixels() {
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        renderer->readPixels(px, w, h);
        return px;
    }
    std::vector<MeshRenderer*> renderers() {
        std::vector<MeshRenderer*> all;
        e->scene().findObjectsOfType(all);
        return all;
    }
    void TearDown() override {
        e.reset();
        game::Constants::accel = false;
    }

    std::unique_ptr<Window> window; // outlives the engine, whose renderer needs its context
    std::unique_ptr<Engine> e;
    GlRenderer* renderer = nullptr;
};

// Every object placed in the world, as bits: positions and turns.
std::vector<float> placements(Scene& scene) {
    std::vector<float> out;
    for (Object* o : scene.objects()) {
        const Vec3 p = o->transform().position();
        const Quat q = o->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

// How many active objects carry each tag, as the course logic's searches would find them.
std::map<std::string, int> tagsFound(Scene& scene) {
    std::map<std::string, int> tags;
    for (Object* o : scene.objects())
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() != "Untagged") ++tags[o->tag()];
    return tags;
}

bool underTagOrBody(const Object& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (t->object().tag() != "Untagged" && !t->object().tag().empty()) return true;
        if (t->object().getComponent<Rigidbody>()) return true;
    }
    return false;
}

TEST_F(CourseDrawing, EveryCourseLooksTheSameMergedAndTheTaggedAndMovingStayApart) {
    for (int level : {1, 8, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        open(level, false);
        ride(90);
        const auto apart = pixels();
        const auto apartTags = tagsFound(e->scene());
        const int apartCalls = renderer->lastFrameStats().drawCalls;
        e.reset();

        open(level, true);
        ride(90);
        const auto merged = pixels();
        const int mergedCalls = renderer->lastFrameStats().drawCalls;
        ASSERT_FALSE(renderer->staticBatches().batches().empty());
        // The first course is short of scenery, the later ones are full of it.
        if (level == 1)
            EXPECT_LT(mergedCalls * 3, apartCalls * 2);
        else
            EXPECT_LT(mergedCalls * 3, apartCalls) << "merging should cut the draw calls to a third";

        // The same picture, but for rounding where a vertex was moved to the world on the
        // processor instead of in the shader.
        ASSERT_EQ(apart.size(), merged.size());
        size_t off = 0;
        for (size_t i = 0; i < apart.size(); ++i) off += std::abs(int(apart[i]) - int(merged[i])) > 24;
        EXPECT_LT(off, apart.size() / 200) << "channels that differ visibly between merged and apart";

        int covered = 0;
        for (MeshRenderer* r : renderers()) {
            if (!renderer->staticBatches().covers(r)) continue;
            ++covered;
            EXPECT_FALSE(underTagOrBody(r->object())) << r->object().name() << " is one the course logic looks for, or moves";
        }
        EXPECT_GT(covered, 50);
        // What the course logic looks for by tag is found alike, merged or apart.
        const auto mergedTags = tagsFound(e->scene());
        EXPECT_EQ(mergedTags, apartTags);
        for (const char* tag : {"checkpoint", "Player", "MainCamera"}) EXPECT_TRUE(mergedTags.count(tag)) << tag;
        e.reset();
    }
}

TEST_F(CourseDrawing, ARideIsTheSameToTheBitMergedOrApart) {
    open(15, false);
    ride(300);
    const auto apart = placements(e->scene());
    const float apartSpeed = game::bicycle_code::bikeSpeed;
    e.reset();
    open(15, true);
    ride(300);
    const auto merged = placements(e->scene());
    EXPECT_GT(game::bicycle_code::bikeSpeed, 5.0f) << "the bike was riding";
    EXPECT_EQ(game::bicycle_code::bikeSpeed, apartSpeed);
    ASSERT_EQ(apart.size(), merged.size());
    EXPECT_EQ(std::memcmp(apart.data(), merged.data(), apart.size() * sizeof(float)), 0);
}

TEST_F(CourseDrawing, APieceSwitchedOffOrDestroyedTakesItsBatchApart) {
    open(8, true);
    ride(2);
    const size_t batches = renderer->staticBatches().batches().size();
    MeshRenderer* hidden = nullptr;
    MeshRenderer* gone = nullptr;
    for (MeshRenderer* r : renderers()) {
        if (!renderer->staticBatches().covers(r)) continue;
        if (!hidden) hidden = r;
        else if (!gone) gone = r;
    }
    ASSERT_TRUE(hidden && gone);
    const auto before = pixels();
    hidden->object().setActive(false);
    ride(1);
    EXPECT_FALSE(renderer->staticBatches().covers(hidden));
    EXPECT_LT(renderer->staticBatches().batches().size(), batches);
    EXPECT_FALSE(renderer->staticBatches().batches().empty()) << "the other batches stay whole";

    e->scene().destroy(gone->object());
    ride(3);
    EXPECT_FALSE(renderer->staticBatches().covers(gone));
    for (const StaticBatch& b : renderer->staticBatches().batches())
        for (const auto& s : b.sources) EXPECT_TRUE(s.renderer.get());
}

TEST_F(CourseDrawing, StillShadowsAreRedrawnOnlyWhenTheShadowBoxMoves) {
    open(8, true);
    ride(30);
    int redraws = 0;
    const int frames = 240;
    for (int i = 0; i < frames; ++i) {
        ride(1);
        redraws += renderer->lastFrameStats().stillShadowRedraws;
    }
    EXPECT_GT(game::bicycle_code::bikeSpeed, 10.0f) << "the bike was riding";
    EXPECT_GT(redraws, 0) << "four seconds of riding cross the shadow grid";
    EXPECT_LT(redraws, frames / 4);
}

// Between redraws of the still casters only what the moving ones covered is copied back from
// the kept map: the picture must be the one drawn with every caster drawn afresh, frame after
// frame while the bike, its rider and the traffic move over it.
TEST_F(CourseDrawing, KeptStillShadowsDrawWhatEveryCasterDrawnAfreshDraws) {
    open(8, true);
    ride(30);
    int moved = 0;
    for (int turn = 0; turn < 6; ++turn) {
        ride(15);
        renderer->render(e->scene(), e->gui());
        moved += renderer->lastFrameStats().stillShadowRedraws == 0;
        const std::vector<unsigned char> kept = pixels();
        renderer->setStillShadowCache(false);
        renderer->render(e->scene(), e->gui());
        const std::vector<unsigned char> afresh = pixels();
        renderer->setStillShadowCache(true);
        ASSERT_EQ(kept.size(), afresh.size());
        EXPECT_EQ(std::memcmp(kept.data(), afresh.data(), kept.size()), 0) << "turn " << turn;
    }
    EXPECT_GT(game::bicycle_code::bikeSpeed, 10.0f) << "the bike was riding";
    EXPECT_GT(moved, 0) << "some frames copied only the moving casters' part back";
}

} // namespace

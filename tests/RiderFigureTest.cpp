// The rider figure "char_anim" (tools/build_rider): the committed files are what the generator
// writes, the template has the bones the rider behaviour and the rag doll find by path, and on
// each bike the animator and its IK put the hands on the grips and the feet on the pedals.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "../tools/rider/RiderFigure.h"
#include "RiderSeat.h"
#include "TestSupport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(RiderFigure, TheCommittedFilesAreWhatTheGeneratorWrites) {
    const auto content = testing_support::gameContent();
    const rider::Figure figure(content);
    const auto files = figure.files();
    EXPECT_GE(files.size(), 17u);
    for (const auto& [rel, text] : files) {
        SCOPED_TRACE(rel);
        EXPECT_TRUE(readFile(content / rel) == text) << rel << " is not what the generator writes: run build_rider (docs/animation.md)";
    }
}

namespace {

using namespace engine;
using testing_support::SeatedRider;

const char* const kElevenBones[11] = {
    "root/mixamorig:Hips",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:Neck/mixamorig:Head",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:LeftShoulder/mixamorig:LeftArm",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:LeftShoulder/mixamorig:LeftArm/mixamorig:LeftForeArm",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/mixamorig:RightArm",
    "root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/mixamorig:RightArm/mixamorig:RightForeArm",
    "root/mixamorig:Hips/mixamorig:LeftUpLeg",
    "root/mixamorig:Hips/mixamorig:LeftUpLeg/mixamorig:LeftLeg",
    "root/mixamorig:Hips/mixamorig:RightUpLeg",
    "root/mixamorig:Hips/mixamorig:RightUpLeg/mixamorig:RightLeg",
};

// Step 6 of the frame without the physics: the animators, the IK pass, the solve.
void animate(Engine& e, float dt) {
    e.scene().runStartPass();
    e.animation().evaluate(e.scene(), dt);
    e.scene().runAnimatorIK();
    e.animation().solveIK(e.scene());
}

} // namespace

TEST(RiderFigure, HasTheBonesThePathsNameAndASkinnedMeshOnThem) {
    Engine e{EngineOptions{true}};
    e.openEmptyScene(1);
    Object* r = e.instantiate("Characters/char_anim");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name(), "char_anim(Clone)");
    for (const char* path : kElevenBones) EXPECT_TRUE(r->transform().find(path)) << path;
    Transform* remy = r->transform().find("remy");
    ASSERT_TRUE(remy);
    auto* skin = remy->object().getComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->mesh && skin->mesh->skinned());
    EXPECT_EQ(skin->mesh->submeshCount(), 4);
    EXPECT_EQ(skin->sharedMaterial()->path, "Materials/rider") << "the jersey is the garage's outfit material";
    EXPECT_TRUE(skin->updatePalette()) << "every bone of the mesh is found below the figure";
    auto* a = r->getComponent<Animator>();
    ASSERT_TRUE(a && a->controller());
    animate(e, 0.02f);
    EXPECT_TRUE(a->missingBones().empty());
    EXPECT_EQ(a->layerCount(), 4);
    EXPECT_FLOAT_EQ(a->getLayerWeight(2), 0.0f);
    EXPECT_FLOAT_EQ(a->getLayerWeight(3), 0.0f);
}

class RiderOnBike : public ::testing::TestWithParam<int> {};

// While riding, leaning, braking and pedalling round, the IK pass holds the hands on the
// grips and the feet on the pedals of every bike.
TEST_P(RiderOnBike, HandsOnTheGripsAndFeetOnThePedals) {
    Engine e{EngineOptions{true}};
    e.openEmptyScene(1);
    SeatedRider seat(e, GetParam());
    ASSERT_TRUE(seat.rider);
    Transform* crank = seat.bike->transform().find("bicycle_pedals");
    const AvatarIKGoal goals[4] = {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand};
    const char* ends[4] = {"mixamorig:LeftFoot", "mixamorig:RightFoot", "mixamorig:LeftHand", "mixamorig:RightHand"};
    struct Case { float lean, along, crankDeg; };
    for (const Case c : {Case{0, 0, 0}, Case{-1, 0, 90}, Case{1, 0.9f, 180}, Case{0, -1, 270}, Case{0.5f, 1, 45}}) {
        SCOPED_TRACE("lean " + std::to_string(c.lean) + " along " + std::to_string(c.along) + " crank " + std::to_string(c.crankDeg));
        seat.animator->setFloat("lean", c.lean);
        seat.animator->setFloat("moveAlong", c.along);
        crank->setLocalRotation(angleAxis(c.crankDeg, Vec3(1, 0, 0)));
        for (int i = 0; i < 10; ++i) animate(e, 1 / 60.0f);
        for (int g = 0; g < 4; ++g) {
            const Vec3 want = seat.goals->targets[static_cast<int>(goals[g])]->position();
            const Vec3 got = seat.bone(ends[g])->position();
            EXPECT_LT(glm::length(got - want), 0.01f) << ends[g];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bikes, RiderOnBike, ::testing::Values(1, 2, 3));

// ---- Pictures ------------------------------------------------------------------------------

#include <stb_image.h>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Gui.h"

namespace {

// The figure on a bike on a plain ground under the sun, drawn offscreen from a few sides;
// the pictures stay in build/screenshots/ for people to look at.
class RiderPicture : public ::testing::Test {
protected:
    static constexpr int W = 640, H = 480;
    void SetUp() override {
        WindowOptions wo;
        wo.width = W;
        wo.height = H;
        wo.offscreen = true;
        wo.vsync = false;
        std::string error;
        window = Window::open(wo, error);
        ASSERT_TRUE(window) << error;
        auto r = GlRenderer::create(e, window->gles(), error);
        ASSERT_TRUE(r) << error;
        renderer = r.get();
        e.setRenderer(std::move(r));
        e.setScreenSize(W, H);
        e.setQualityLevel(2);
        e.openEmptyScene(1);
        Object& env = e.scene().createObject("Environment");
        auto& rs = env.addComponent<RenderSettings>();
        rs.skyColor = Vec4(0.35f, 0.55f, 0.9f, 1);
        rs.horizonColor = Vec4(0.75f, 0.82f, 0.92f, 1);
        rs.fog = false;
        Object& sun = e.scene().createObject("Sun");
        sun.addComponent<Light>();
        sun.transform().setRotation(eulerToQuat(Vec3(50, -30, 0)));
        Object& ground = e.scene().createObject("Ground");
        auto& m = ground.addComponent<MeshRenderer>();
        std::string err;
        m.mesh = e.renderAssets().mesh("plane", err);
        m.material().color = Vec4(0.45f, 0.6f, 0.35f, 1);
        Object& cam = e.scene().createObject("Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<Camera>();
        camera->fieldOfView = 40;
    }
    // The camera at `eye` looking at the figure's middle; the picture's file name.
    void shoot(const Vec3& eye, const std::string& name) {
        camera->transform().setPosition(eye);
        camera->transform().lookAt(Vec3(0, 0.95f, 0.1f));
        const auto dir = std::filesystem::path(PEDALRUSH_EXE).parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        Gui gui;
        gui.begin(W, H);
        std::string error;
        const std::string file = (dir / name).string();
        ASSERT_TRUE(renderer->writeScreenshot(e.scene(), gui, file, error)) << error;
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        renderer->readPixels(px, w, h);
        pixels = std::move(px);
    }
    // Pixels near a colour, in the whole picture or within `radius` pixels of a point.
    int count(Vec3 c, float tol, Vec2 around = Vec2(-1), float radius = 1e9f) const {
        int n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const Vec2 at(static_cast<float>((i / 4) % W), static_cast<float>((i / 4) / W)); // from the bottom
            if (around.x >= 0 && glm::length(at - around) > radius) continue;
            const Vec3 p(pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f);
            if (std::abs(p.x - c.x) < tol && std::abs(p.y - c.y) < tol && std::abs(p.z - c.z) < tol) ++n;
        }
        return n;
    }
    // Where a world point lands in the picture (pixels from the bottom left).
    Vec2 onScreen(const Vec3& p) const {
        const Vec4 clip = camera->projectionMatrix(static_cast<float>(W) / H) * camera->viewMatrix() * Vec4(p, 1.0f);
        return Vec2((clip.x / clip.w * 0.5f + 0.5f) * W, (clip.y / clip.w * 0.5f + 0.5f) * H);
    }

    std::unique_ptr<Window> window;
    Engine e{EngineOptions{false, W, H}};
    GlRenderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<unsigned char> pixels;
};

} // namespace

TEST_F(RiderPicture, TheCyclistOnEachBikeFromTheSideAndBehind) {
    for (int bike = 1; bike <= 3; ++bike) {
        SCOPED_TRACE(bike);
        SeatedRider seat(e, bike);
        ASSERT_TRUE(seat.rider);
        seat.bike->transform().setPosition(Vec3(0, 0.02f, 0));
        for (int i = 0; i < 5; ++i) animate(e, 1 / 60.0f);
        shoot(Vec3(-3.2f, 1.3f, 0.4f), "rider_bike" + std::to_string(bike) + "_side.png");
        // The skinned mesh is drawn where the bones are: the helmet's yellow and the skin
        // show in the picture, and the shadow pass drew the figure too.
        EXPECT_GT(count(Vec3(0.95f, 0.78f, 0.1f), 0.25f), 150) << "helmet";
        EXPECT_GT(renderer->lastFrameStats().shadowDrawCalls, 10);
        // The GPU bends the mesh as the CPU reference does: drawn unlit, the helmet's pixels
        // lie round where its skinned vertices project, and the gloves are drawn over the hands.
        auto* skin = seat.rider->getComponentInChildren<SkinnedMeshRenderer>();
        Material& helmet = *skin->submeshMaterial(3);
        helmet.unlit = true;
        shoot(Vec3(-3.2f, 1.3f, 0.4f), "rider_check.png");
        helmet.unlit = false;
        ASSERT_TRUE(skin->updatePalette());
        const Mesh& mesh = *skin->mesh;
        const SubMesh range = mesh.submesh(3);
        const std::set<uint32_t> verts(mesh.indices.begin() + range.firstIndex, mesh.indices.begin() + range.firstIndex + range.indexCount);
        Vec3 centre(0.0f);
        for (uint32_t v : verts) centre += SkinnedMeshRenderer::skinPoint(skin->palette(), mesh.skin[v], mesh.vertices[v].position);
        const Vec2 expected = onScreen(centre / static_cast<float>(verts.size()));
        Vec2 drawn(0.0f);
        int n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            if (std::abs(pixels[i] - 242) < 6 && std::abs(pixels[i + 1] - 199) < 6 && std::abs(pixels[i + 2] - 26) < 6) {
                drawn += Vec2(static_cast<float>((i / 4) % W), static_cast<float>((i / 4) / W));
                ++n;
            }
        ASSERT_GT(n, 100) << "helmet pixels";
        drawn /= static_cast<float>(n);
        // The head hides the helmet's lower half, so the drawn middle sits a little above the
        // vertices' one: a few pixels of a helmet some 25 across.
        EXPECT_LT(glm::length(drawn - expected), 6.0f) << "helmet drawn at " << drawn.x << "," << drawn.y << ", skinned on the CPU at "
                                                       << expected.x << "," << expected.y;
        const Vec2 glove = onScreen(seat.bone("mixamorig:RightHand")->position());
        EXPECT_GT(count(Vec3(0.05f, 0.05f, 0.06f), 0.12f, glove, 6), 10) << "glove at " << glove.x << "," << glove.y;
        shoot(Vec3(1.6f, 1.9f, -2.6f), "rider_bike" + std::to_string(bike) + "_behind.png");
        e.scene().destroy(*seat.bike);
        e.scene().flushDestroyed();
    }
}

// What the layers and stunts look like on the first bike, from behind and the side: leaning
// into a full-lock turn, a foot down at a stop, walking the bike backwards, mid back flip.
TEST_F(RiderPicture, TheLayersAndStuntsPose) {
    SeatedRider seat(e, 1);
    ASSERT_TRUE(seat.rider);
    seat.bike->transform().setPosition(Vec3(0, 0.02f, 0));
    Animator& a = *seat.animator;
    auto settle = [&](float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.0f) animate(e, 1 / 60.0f);
    };
    const int rightFoot = static_cast<int>(AvatarIKGoal::RightFoot), leftFoot = static_cast<int>(AvatarIKGoal::LeftFoot);
    Transform* foot = seat.bone("mixamorig:RightFoot");
    const float pedalFoot = foot->position().y;

    a.setFloat("lean", 1);
    settle(0.3f);
    shoot(Vec3(0.4f, 1.6f, -3.4f), "rider_lean.png");
    a.setFloat("lean", 0);

    a.setLayerWeight(3, 1);
    seat.goals->weights[rightFoot] = 0;
    settle(0.3f);
    shoot(Vec3(2.6f, 1.3f, 1.6f), "rider_footdown.png");
    EXPECT_LT(foot->position().y, 0.1f) << "the right foot is down by the road";
    EXPECT_GT(foot->position().x, 0.2f) << "beside the bike";
    a.setLayerWeight(3, 0);

    a.setLayerWeight(2, 1);
    seat.goals->weights[rightFoot] = seat.goals->weights[leftFoot] = 0;
    settle(0.45f);
    shoot(Vec3(-3.0f, 1.2f, 0.6f), "rider_reverse.png");
    EXPECT_LT(foot->position().y, 0.2f) << "walking on the road";
    a.setLayerWeight(2, 0);
    seat.goals->weights[rightFoot] = seat.goals->weights[leftFoot] = 1;

    a.setTrigger("backflip360");
    settle(0.8f);
    shoot(Vec3(-3.0f, 1.3f, 0.6f), "rider_backflip.png");
    settle(1.2f);
    EXPECT_NEAR(foot->position().y, pedalFoot, 0.01f) << "back on the pedal after the stunt";
}

// The figure's skin: its palette takes the bind pose to itself, and vertices follow their bones.
TEST(Skinning, ThePaletteTakesTheBindPoseToItselfAndVerticesFollowTheirBones) {
    Engine e{EngineOptions{true}};
    e.openEmptyScene();
    Object* r = e.instantiate("Characters/char_anim");
    ASSERT_TRUE(r);
    auto* skin = r->transform().find("remy")->object().getComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin && skin->mesh);
    const Mesh& mesh = *skin->mesh;
    // Put every bone at its bind placement: unturned, where the inverse bind poses say.
    for (size_t b = 0; b < skin->bones.size(); ++b) {
        Transform* t = skin->bones[b].get();
        ASSERT_TRUE(t);
        t->setLocalRotation(Quat(1, 0, 0, 0));
    }
    r->transform().setPosition(Vec3(0));
    for (size_t b = 0; b < skin->bones.size(); ++b) {
        Transform* t = skin->bones[b].get();
        const Vec3 bind = -Vec3(mesh.inverseBindPoses[b][3]);
        t->setPosition(bind);
    }
    ASSERT_TRUE(skin->updatePalette());
    float worst = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        worst = std::max(worst, glm::length(SkinnedMeshRenderer::skinPoint(skin->palette(), mesh.skin[i], mesh.vertices[i].position) -
                                            mesh.vertices[i].position));
    EXPECT_LT(worst, 1e-4f) << "the bind pose leaves the mesh as it was made";

    // Turn and move the whole figure and bend the right elbow: a vertex held by the right
    // hand alone keeps its place in the hand's frame; one held by the left foot alone moves
    // with the figure only.
    Transform* hand = r->transform().find("root/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/"
                                          "mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand");
    ASSERT_TRUE(hand);
    const Mat4 handBind = hand->localToWorldMatrix();
    r->transform().setPositionAndRotation(Vec3(3, 0.5f, -2), angleAxis(35, Vec3(0, 1, 0)));
    hand->parent()->setLocalRotation(angleAxis(70, Vec3(0, 1, 0)));
    ASSERT_TRUE(skin->updatePalette());
    const Mat4 figure = r->transform().localToWorldMatrix();
    int handVerts = 0, footVerts = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const SkinWeights& w = mesh.skin[i];
        if (w.weights[0] < 0.999f) continue;
        const Vec3 p = mesh.vertices[i].position;
        const Vec3 got = SkinnedMeshRenderer::skinPoint(skin->palette(), w, p);
        const std::string& bone = skin->bones[w.bones[0]]->object().name();
        if (bone == "mixamorig:RightHand") {
            ++handVerts;
            testing_support::expectNearVec3(Vec3(glm::inverse(hand->localToWorldMatrix()) * Vec4(got, 1)),
                                            Vec3(glm::inverse(handBind) * Vec4(p, 1)), 1e-4f);
        } else if (bone == "mixamorig:LeftFoot") {
            ++footVerts;
            testing_support::expectNearVec3(got, Vec3(figure * Vec4(p, 1)), 1e-4f);
        }
    }
    EXPECT_GT(handVerts, 20);
    EXPECT_GT(footVerts, 10);
}

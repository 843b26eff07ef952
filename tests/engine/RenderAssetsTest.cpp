// Drawing data that works without a GPU: the built-in meshes, shared materials, mesh
// renderers' own copies, cameras' screen mapping, line renderers, the quality table and
// the radial fill's shape.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Quality.h"
#include "engine/render/RadialFill.h"
#include "engine/render/RenderAssets.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// 1x1 PNGs, so texture paths in test materials resolve.
const unsigned char kRedPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49,
    0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d, 0xb0,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Creates missing folders first, since opening a file does not. Binary mode matters: a PNG holds
// 0x0a bytes, which text mode would change on Windows. The stream is a temporary, so the file is
// flushed and closed before the function returns and can be read at once.
void writeBytes(const TempDir& dir, const std::string& rel, const unsigned char* data, size_t n) {
    std::filesystem::create_directories((dir.path() / rel).parent_path());
    std::ofstream(dir.path() / rel, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// A failed build is recorded against the shape's name but does not stop the test. The caller still
// gets the mesh, so code that indexes into it should first assert that it has content.
Mesh primitive(std::string_view name) {
    Mesh m;
    EXPECT_TRUE(buildPrimitive(name, m)) << name;
    return m;
}

} // namespace

// A face drawn with the wrong winding is culled and leaves a hole; a normal pointing in makes
// a face dark. For the closed convex shapes both must point away from the middle.
TEST(BuiltInMeshes, FacesWindFrontOutwardAndNormalsAgree) {
    // The torus and the wheel parts are left out because they are not convex: faces around a hole
    // rightly point towards the middle, and the outward check would reject them.
    for (std::string_view name : {"box", "sphere", "capsule", "cylinder", "cone", "plane"}) {
        Mesh m = primitive(name);
        ASSERT_FALSE(m.indices.empty()) << name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << name;
        const Vec3 middle = (m.boundsMin() + m.boundsMax()) * 0.5f;
        int checked = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size()) << name;
            const Vertex& a = m.vertices[m.indices[i]];
            const Vertex& b = m.vertices[m.indices[i + 1]];
            const Vertex& c = m.vertices[m.indices[i + 2]];
            const Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(cross) < 1e-7f) continue; // the degenerate slivers at poles
            // Left-handed: the front of a counter-clockwise-on-screen face is against the cross product.
            const Vec3 front = -glm::normalize(cross);
            const Vec3 centre = (a.position + b.position + c.position) / 3.0f;
            // For a convex shape the line from the middle to a face's centre leaves through the
            // front. On the box's top face it rises 0.5, so the product is 0.5. The plane is flat,
            // its middle lies in its own faces and the product would be 0, so it is skipped here.
            if (name != "plane") EXPECT_GT(glm::dot(front, centre - middle), 0.0f) << name << " face " << i / 3;
            // The three vertex normals are summed because on round shapes none of them needs to
            // match the flat face exactly. Only their overall direction has to agree with the
            // front. This check does cover the plane.
            EXPECT_GT(glm::dot(front, a.normal + b.normal + c.normal), 0.0f) << name << " face " << i / 3;
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f) << name;
            ++checked;
        }
        // Slivers are skipped above, so a mesh made of nothing else would pass without one
        // comparison. The count rules that out.
        EXPECT_GT(checked, 1) << name;
    }
}

TEST(BuiltInMeshes, SizesFollowTheEditorConventions) {
    struct Case { const char* name; Vec3 min, max; };
    const Case cases[] = {
        {"box", Vec3(-0.5f), Vec3(0.5f)},
        {"plane", {-5, 0, -5}, {5, 0, 5}},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"sphere", Vec3(-0.5f), Vec3(0.5f)},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cone", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
        {"torus", {-0.6f, -0.1f, -0.6f}, {0.6f, 0.1f, 0.6f}},
        // A wheel's parts turn about x: thin across, round along y and z.
        {"tyre", {-0.1f, -0.6f, -0.6f}, {0.1f, 0.6f, 0.6f}},
    };
    // Lower and upper bounds are compared axis by axis, which catches a shape that has the right
    // size but is off centre, such as a cone whose base is not at y = 0. The 0.01 allows for round
    // outlines built from flat pieces, whose corners may miss the axes slightly.
    for (const Case& c : cases) {
        Mesh m = primitive(c.name);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin()[k], c.min[k], 0.01f) << c.name << " axis " << k;
            EXPECT_NEAR(m.boundsMax()[k], c.max[k], 0.01f) << c.name << " axis " << k;
        }
    }
    // The spokes are held to upper limits instead of exact sizes: they have to fit inside the
    // tyre, which is 0.6 in radius and 0.2 across.
    Mesh spokes = primitive("spokes");
    EXPECT_LT(spokes.boundsMax().y, 0.5f); // inside the tyre's tube
    EXPECT_LT(spokes.boundsMax().x - spokes.boundsMin().x, 0.2f);
}

// A lookup that fails returns null and puts the reason in the error string. The message must hold
// the name asked for and the valid names. The misspelt word does not contain "cylinder", so the
// second search can succeed only if the choices are listed.
TEST(BuiltInMeshes, UnknownNameIsRefusedWithTheChoices) {
    Engine e;
    std::string error;
    EXPECT_EQ(e.renderAssets().mesh("cilinder", error), nullptr);
    EXPECT_NE(error.find("cilinder"), std::string::npos);
    EXPECT_NE(error.find("cylinder"), std::string::npos);
    // Asking twice must give the same mesh object, so that renderers share one copy.
    EXPECT_EQ(e.renderAssets().mesh("cylinder", error), e.renderAssets().mesh("cylinder", error));
}

// Sets up a content folder with two textures, one material and two scenes that use it. The tests
// open the scenes themselves, because what survives the change from one to the other is what they
// check. The material is named without its ".json" ending, while textures keep theirs.
class SharedMaterials : public ::testing::Test {
protected:
    void SetUp() override {
        // Both textures hold the same bytes, so the tests tell them apart by path and not by
        // pixels.
        writeBytes(dir, "Textures/red.png", kRedPng, sizeof kRedPng);
        writeBytes(dir, "Textures/skin.png", kRedPng, sizeof kRedPng);
        dir.write("Materials/bike1.json", R"({"color": [0.2, 0.4, 0.6], "mainTexture": "Textures/red.png", "glossiness": 0.5})");
        // Scene 0 shows the bike in the garage; scene 1 rides it. Both name the same paint.
        const std::string bike = R"({"name": "Bike", "children": [
            {"name": "Frame", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "Materials/bike1"}]},
            {"name": "Front", "components": [{"type": "MeshRenderer", "mesh": "tyre", "material": "Materials/bike1"}]},
            {"name": "Rear", "components": [{"type": "MeshRenderer", "color": [0, 1, 0], "mesh": "tyre", "material": "Materials/bike1"}]}]})";
        dir.write("Scenes/0.json", R"({"objects": [)" + bike + "]}");
        dir.write("Scenes/1.json", R"({"objects": [)" + bike + "]}");
        e.content().setBase(dir.path());
    }
    // The path must lead to an object with a MeshRenderer, as the results are used without a
    // check. The reference belongs to the open scene, so look it up again after openScene.
    MeshRenderer& part(const char* path) { return *e.scene().find(path)->getComponent<MeshRenderer>(); }

    // Declared before the engine, and members are destroyed in reverse order, so the folder
    // outlives the engine that reads from it.
    TempDir dir;
    Engine e;
};

// A named material is one object for the whole engine, not one per scene. The test changes its
// texture while scene 0 is open and expects scene 1 to show the change. Reading the file again for
// scene 1 would bring back red.png.
TEST_F(SharedMaterials, ATextureSetInOneSceneShowsInTheNext) {
    e.openScene(0);
    auto paint = part("Bike/Frame").sharedMaterial();
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->path, "Materials/bike1");
    EXPECT_NEAR(paint->color.y, 0.4f, 1e-6f);
    ASSERT_TRUE(paint->mainTexture);
    EXPECT_EQ(paint->mainTexture->width, 1);
    std::string error;
    // The change is made on the shared object itself, not through a renderer's own copy, so it
    // reaches whatever uses this material.
    paint->mainTexture = e.renderAssets().texture("Textures/skin.png", error);
    ASSERT_TRUE(paint->mainTexture) << error;

    e.openScene(1);
    // Compares identity, not content: an equal but separate material would fail.
    EXPECT_EQ(part("Bike/Frame").sharedMaterial(), paint);
    EXPECT_EQ(part("Bike/Frame").sharedMaterial()->mainTexture->path, "Textures/skin.png");
}

// There are two ways for a renderer to part from the shared material: a colour written inline in
// the scene, and a call to material() from code. In both cases the renderer gets its own copy, and
// the other parts of the bike keep the paint from the file.
TEST_F(SharedMaterials, OwnCopiesAndInlineColoursLeaveTheSharedPaintAlone) {
    e.openScene(1);
    MeshRenderer& front = part("Bike/Front");
    MeshRenderer& rear = part("Bike/Rear");
    // The inline colour wins over the named material's, whatever order the fields came in,
    // and the rest of the material (its texture) is kept.
    EXPECT_EQ(rear.sharedMaterial()->color, Vec4(0, 1, 0, 1));
    EXPECT_TRUE(rear.sharedMaterial()->mainTexture);
    // Front names the material with no colour of its own, so it still has the shared one. Rear
    // must therefore hold a different object.
    EXPECT_NE(rear.sharedMaterial(), front.sharedMaterial());

    // The call to material() gives this renderer its own copy, and from then on sharedMaterial()
    // returns that copy too. Writing through sharedMaterial() instead would repaint the frame.
    front.material().color = Vec4(1, 0, 0, 1);
    EXPECT_EQ(front.sharedMaterial()->color, Vec4(1, 0, 0, 1));
    EXPECT_NEAR(part("Bike/Frame").sharedMaterial()->color.x, 0.2f, 1e-6f);
    // The copy no longer stands for a file, so its path is empty.
    EXPECT_TRUE(front.sharedMaterial()->path.empty());
    // The same copy every time: a colour set once stays.
    EXPECT_EQ(&front.material(), &front.material());
}

// Each file is broken in one way: an unknown key, a colour with two numbers, a texture that does
// not exist, an array where an object belongs. The fifth path has no file at all. The loader must
// return null and name the key, texture or problem, so that the content can be corrected.
TEST(MaterialFiles, BrokenFilesAreRefusedNamingFileAndKey) {
    TempDir dir;
    dir.write("Materials/a.json", R"({"colour": [1, 0, 0]})");
    dir.write("Materials/b.json", R"({"color": [1, 0]})");
    dir.write("Materials/c.json", R"({"mainTexture": "Textures/none.png"})");
    dir.write("Materials/d.json", R"([1, 2])");
    dir.write("Scenes/1.json", R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "material": "Materials/c"}]}]})");
    Engine e;
    e.content().setBase(dir.path());
    struct Case { const char* path; const char* says; };
    for (const Case& c : {Case{"Materials/a", "/colour"}, Case{"Materials/b", "/color"}, Case{"Materials/c", "Textures/none.png"},
                          Case{"Materials/d", "expected an object"}, Case{"Materials/missing", "no material file"}}) {
        // A new string for each case, so that a message left from an earlier one cannot satisfy
        // the search.
        std::string error;
        EXPECT_EQ(e.renderAssets().material(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    }
    // Asked for directly, a bad material gives null and a message. Met while a scene is opened,
    // the same material makes the open fail with an exception.
    EXPECT_THROW(e.openScene(1), ContentError);
}

// An empty scene with one camera, placed by each test as it needs. The tag is set because
// Camera::main finds the camera by it.
class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        e.openEmptyScene();
        Object& o = e.scene().createObject("Cam");
        o.setTag("MainCamera");
        cam = &o.addComponent<Camera>();
    }
    // The size is fixed because the tests use literal pixels: the centre is (640, 360) and the top
    // right corner (1280, 720).
    Engine e{EngineOptions{true, 1280, 720}};
    // Not owned: the camera belongs to the object in the engine's scene, so opening another scene
    // would leave this pointer dangling.
    Camera* cam = nullptr;
};

// The two mappings must undo each other for turned and moved cameras, at the centre, in two
// opposite corners and at an odd point. This alone would not notice both being mirrored the same
// way; the next test pins the directions.
TEST_F(Cameras, ScreenAndWorldPointsRoundTrip) {
    const Vec3 placements[][2] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 5, -10}, {20, 0, 0}}, {{-7, 2, 4}, {-15, 130, 5}}};
    for (const auto& p : placements) {
        cam->transform().setPosition(p[0]);
        cam->transform().setEulerAngles(p[1]);
        // The third number is the distance ahead of the camera. It has to survive the round trip
        // as well, or the world point could slide along its ray unnoticed.
        for (const Vec3& s : {Vec3(640, 360, 10), Vec3(0, 0, 1), Vec3(1280, 720, 50), Vec3(100, 600, 3.5f)}) {
            const Vec3 w = cam->screenToWorldPoint(s);
            const Vec3 back = cam->worldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-2f);
            EXPECT_NEAR(back.y, s.y, 1e-2f);
            EXPECT_NEAR(back.z, s.z, 1e-3f);
        }
    }
}

TEST_F(Cameras, TheScreenFollowsTheWorldsAxes) {
    // At the origin looking along +z: +x is to the right and +y up on screen.
    const Vec3 centre = cam->screenToWorldPoint(Vec3(640, 360, 10));
    EXPECT_NEAR(glm::length(centre - Vec3(0, 0, 10)), 0.0f, 1e-4f);
    // The centre column is 640, so a larger x means right. The next check does the same for up: y
    // grows from the bottom of the screen, unlike in image files.
    EXPECT_GT(cam->worldToScreenPoint(Vec3(1, 0, 10)).x, 640.0f);
    EXPECT_GT(cam->worldToScreenPoint(Vec3(0, 1, 10)).y, 360.0f);
    // The top edge is half the field of view up.
    const Vec3 top = cam->screenToWorldPoint(Vec3(640, 720, 10));
    // With the camera at the origin and not turned, the angle of the point above the z axis is its
    // angle from the view direction. A field of view of 60 degrees would give 30 here.
    EXPECT_NEAR(std::atan2(top.y, top.z) * kRadToDeg, cam->fieldOfView * 0.5f, 1e-3f);
    const Ray r = cam->screenPointToRay(Vec2(1280, 360));
    EXPECT_GT(r.direction.x, 0.0f);
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    EXPECT_EQ(Camera::main(e.scene()), cam);
    // The tag is looked up at each call and not remembered, so removing it takes effect at once
    // and no camera is found.
    cam->object().setTag("Untagged");
    EXPECT_EQ(Camera::main(e.scene()), nullptr);
}

// The engine looks along +z, but GL's view space looks along -z, so the view matrix has to mirror
// z. Without that, what lies ahead would get a negative w and be clipped. With a usual perspective
// matrix w is the distance ahead, here about 11.2.
TEST_F(Cameras, TheGlViewMirrorsZSoWhatLiesAheadIsInFront) {
    cam->transform().setPosition(Vec3(0, 5, -10));
    cam->transform().lookAt(Vec3(0, 0, 0));
    const Vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vec4(0, 0, 0, 1);
    ASSERT_GT(clip.w, 0.0f); // in front of the camera
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-4f);
    const Vec4 right = cam->projectionMatrix() * cam->viewMatrix() * Vec4(1, 0, 0, 1);
    // The mirroring must touch z alone. If x were turned over too, the picture would be reversed
    // left to right while the centre point still looked correct.
    EXPECT_GT(right.x / right.w, 0.0f);
    const Vec4 behind = cam->projectionMatrix() * cam->viewMatrix() * Vec4(0, 5, -20, 1);
    // This point is behind the camera along its view direction, which gives w of about -8.9.
    EXPECT_LT(behind.w, 0.0f);
}

TEST(LineRenderers, PointsByIndexAndLocalSpace) {
    Engine e;
    e.openEmptyScene();
    Object& o = e.scene().createObject("Trail");
    auto& line = o.addComponent<LineRenderer>();
    // The count makes the points, and they start at zero. setPosition only moves existing ones, so
    // the count has to be set first.
    line.setPositionCount(2);
    line.setPosition(0, Vec3(1, 2, 3));
    line.setPosition(5, Vec3(9, 9, 9)); // beyond the line: nothing there to move
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.getPosition(0), Vec3(1, 2, 3));
    EXPECT_EQ(line.getPosition(1), Vec3(0));
    o.transform().setPosition(Vec3(10, 0, 0));
    // Points are in world space by default, so moving the object to x = 10 does not shift the
    // line.
    EXPECT_EQ(line.worldPoint(0), Vec3(1, 2, 3));
    line.useWorldSpace = false;
    // Once the flag is off, the same stored point is read as local to the object: 1 + 10 = 11. The
    // stored value itself is not converted.
    EXPECT_EQ(line.worldPoint(0), Vec3(11, 2, 3));
}

TEST(QualityLevels, TheMenusThreeLevelsDifferInRealSettings) {
    // Levels 0, 2 and 5 stand for the menu's choices. The low level is checked for having no
    // shadows, so its map size and distance are not compared.
    const QualitySettings low = qualitySettingsFor(0), medium = qualitySettingsFor(2), high = qualitySettingsFor(5);
    EXPECT_FALSE(low.shadows);
    EXPECT_TRUE(medium.shadows);
    EXPECT_EQ(medium.msaaSamples, 0);
    EXPECT_FLOAT_EQ(medium.resolutionScale, 1.0f);
    EXPECT_TRUE(high.shadows);
    EXPECT_TRUE(high.softShadows);
    EXPECT_GT(high.shadowMapSize, medium.shadowMapSize);
    EXPECT_GT(high.shadowDistance, medium.shadowDistance);
    // Out-of-range levels read as the nearest one.
    EXPECT_EQ(qualitySettingsFor(9).shadowDistance, high.shadowDistance);
    EXPECT_EQ(qualitySettingsFor(-1).shadows, low.shadows);
}

// Each level keeps all that the one below draws and adds something of its own.
TEST(QualityLevels, EveryStepUpAddsSomethingAndTakesNothingAway) {
    // Comparing neighbours is enough: if 1 is no worse than 0 and 2 no worse than 1, then 2 is no
    // worse than 0. The loop covers the five steps between levels 0 and 5.
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const QualitySettings below = qualitySettingsFor(level - 1), q = qualitySettingsFor(level);
        EXPECT_GE(q.resolutionScale, below.resolutionScale);
        // For flags, >= compares false as 0 and true as 1, so it fails only when the higher level
        // drops something the lower one has.
        EXPECT_GE(q.shadows, below.shadows);
        EXPECT_GE(q.softShadows, below.softShadows);
        EXPECT_GE(q.widePenumbra, below.widePenumbra);
        EXPECT_GE(q.msaaSamples, below.msaaSamples);
        // Map size and distance have no visible effect while shadows are off, so they are compared
        // only when the lower level draws shadows.
        if (below.shadows) {
            EXPECT_GE(q.shadowMapSize, below.shadowMapSize);
            EXPECT_GE(q.shadowDistance, below.shadowDistance);
        }
        // At least one setting must be strictly better, or two levels would look the same in the
        // game. A larger shadow map counts only if the higher level draws shadows at all.
        const bool more = q.resolutionScale > below.resolutionScale || q.shadows > below.shadows || q.softShadows > below.softShadows ||
                          q.widePenumbra > below.widePenumbra || q.msaaSamples > below.msaaSamples ||
                          (q.shadows && (q.shadowMapSize > below.shadowMapSize || q.shadowDistance > below.shadowDistance));
        EXPECT_TRUE(more);
    }
}

namespace {

// Sums the triangles between the first point and each pair of neighbours. A quarter of the test
// square gives two triangles of 1250, so 2500. The absolute value makes the result independent of
// the fan's direction, and triangles that overlap count twice and show up as too much area. Fewer
// than three points give 0.
float fanArea(const Vec2* p, int n) {
    float area = 0.0f;
    for (int i = 1; i + 1 < n; ++i) {
        const Vec2 a = p[i] - p[0], b = p[i + 1] - p[0];
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

} // namespace

// Area and position are checked separately, because a sweep the wrong way round covers the same
// area. The points inside and outside settle the direction. Starting at the left and going
// clockwise for three quarters, for example, leaves out the lower left, where (20, 20) lies.
TEST(RadialFill, SweepsFromTheOriginInTheGivenDirection) {
    const UiRect square{{0, 0}, {100, 100}};
    struct Case { float amount; FillOrigin origin; bool clockwise; float area; Vec2 inside, outside; };
    const Case cases[] = {
        // From the bottom, clockwise on screen: down, then left.
        {0.25f, FillOrigin::Bottom, true, 2500, {20, 20}, {80, 20}},
        {0.25f, FillOrigin::Bottom, false, 2500, {80, 20}, {20, 20}},
        {0.5f, FillOrigin::Top, true, 5000, {80, 50}, {20, 50}},
        {0.75f, FillOrigin::Left, true, 7500, {80, 80}, {20, 20}},
        {1.0f, FillOrigin::Right, true, 10000, {50, 1}, {-1, -1}},
        {1.7f, FillOrigin::Bottom, true, 10000, {99, 99}, {-1, -1}}, // clamped to a full turn
    };
    for (const Case& c : cases) {
        // A full turn round the middle of the square can need seven points: the middle, the start,
        // four corners and the end.
        Vec2 pts[7];
        const int n = radialFillFan(square, c.amount, c.origin, c.clockwise, pts);
        // Fewer than three points make no triangle, and the checks below would have nothing to
        // measure.
        ASSERT_GE(n, 3);
        EXPECT_NEAR(fanArea(pts, n), c.area, 0.5f) << c.amount;
        // The sample point lies in one of the fan's triangles.
        auto covers = [&](Vec2 q) {
            for (int i = 1; i + 1 < n; ++i) {
                const Vec2 a = pts[0], b = pts[i], d = pts[i + 1];
                // The sign of each value tells on which side of one edge the point lies. Equal
                // signs on the three edges mean inside, and zero means on an edge. Both signs are
                // accepted because clockwise and counter-clockwise fans wind in opposite ways.
                const float s1 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                const float s2 = (d.x - b.x) * (q.y - b.y) - (d.y - b.y) * (q.x - b.x);
                const float s3 = (a.x - d.x) * (q.y - d.y) - (a.y - d.y) * (q.x - d.x);
                if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
            }
            return false;
        };
        EXPECT_TRUE(covers(c.inside)) << c.amount;
        EXPECT_FALSE(covers(c.outside)) << c.amount;
    }
    Vec2 pts[7];
    // An amount of zero or less yields no points at all, so the caller has nothing to draw; there
    // is no flat fan with three points in a line.
    EXPECT_EQ(radialFillFan(square, 0.0f, FillOrigin::Bottom, true, pts), 0);
    EXPECT_EQ(radialFillFan(square, -0.5f, FillOrigin::Bottom, true, pts), 0);
}

// GL reads textures bottom row first; a PNG stores the top row first. Decoding must turn the
// rows over for the texture without leaving stb turning them over for everyone else.
TEST(Textures, DecodedBottomRowFirstWithoutFlippingOtherLoads) {
    // One pixel wide and two high, four bytes per pixel. The two rows differ, so their order can
    // be read from single bytes.
    const unsigned char topRedBottomBlue[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<unsigned char> png;
    // The writer hands over the encoded data through a callback, possibly in several pieces, so
    // each piece is appended. The lambda captures nothing because stb takes a plain function
    // pointer; the vector comes in through the context argument.
    stbi_write_png_to_func([](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(ctx);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    }, &png, 1, 2, 4, topRedBottomBlue, 4);
    Texture t;
    std::string error;
    ASSERT_TRUE(Texture::decode(png.data(), png.size(), t, error)) << error;
    ASSERT_EQ(t.pixels.size(), 8u);
    // In blue pixels the third byte is set and in red ones the first. If the rows had not been
    // turned over, bytes 2 and 4 would both be 0.
    EXPECT_EQ(t.pixels[2], 255); // first row: blue
    EXPECT_EQ(t.pixels[4], 255); // second row: red
    int w = 0, h = 0, n = 0;
    // stb's flip setting is global, so a decode that left it on would change later loads
    // elsewhere. This load would then begin with the blue row and read 0 in its first byte.
    unsigned char* plain = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain[0], 255); // a plain load still reads the top row first
    stbi_image_free(plain);
    // Ten bytes cover little more than the PNG signature. Such input must be refused with a
    // message.
    EXPECT_FALSE(Texture::decode(png.data(), 10, t, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(Cameras, TheViewVolumeKeepsWhatTheCameraSees) {
    cam->transform().setPosition(Vec3(0, 5, -10));
    cam->transform().setEulerAngles(Vec3(20, 0, 0));
    // The volume is taken from projection times view, in that order, so the tests with spheres can
    // be given in world space.
    const Frustum f = Frustum::fromViewProjection(cam->projectionMatrix() * cam->viewMatrix());
    EXPECT_TRUE(f.intersectsSphere(Vec3(0, 0, 0), 0.5f));            // the bike ahead
    EXPECT_FALSE(f.intersectsSphere(Vec3(0, 5, -20), 1.0f));         // behind the camera
    EXPECT_FALSE(f.intersectsSphere(Vec3(60, 0, 0), 1.0f));          // far off to the side
    // The centre is the same as in the line above, well outside the view. Only the radius differs,
    // which shows that the sphere's reach counts and not its middle.
    EXPECT_TRUE(f.intersectsSphere(Vec3(60, 0, 0), 60.0f));          // a big ground tile reaching in
    EXPECT_FALSE(f.intersectsSphere(Vec3(0, 0, 2000), 10.0f));       // past the far plane
    // A mesh's sphere grows with its placement's largest scale.
    const Vec4 s = boundingSphere(Vec3(-0.5f), Vec3(0.5f), glm::scale(Mat4(1.0f), Vec3(8, 0.01f, 90)));
    // The unit cube's corner is sqrt(0.75) = 0.866 from its middle, and the largest scale is 90,
    // so the radius is about 77.9. That is far too big for the thin axis but never too small, so a
    // visible mesh is not dropped.
    EXPECT_NEAR(s.w, std::sqrt(0.75f) * 90.0f, 1e-3f);
}

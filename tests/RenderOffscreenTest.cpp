// Real drawing on Mesa's software renderer through SDL's offscreen driver: what reaches the
// pixels (sky, lit meshes, shared textures, shadows, the canvas, the GUI labels) and a
// screenshot of a whole ride that is kept for people to look at.
#include <gtest/gtest.h>

#include <fstream>

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Channels run from 0 to 1. Alpha is dropped, because the tests judge the colour that ends up
// visible.
struct Rgb {
    float r, g, b;
};

// Holds tightly packed RGBA bytes and hides their row order, so pixels read back from the renderer
// and pixels decoded from a PNG answer to the same coordinates.
class Picture {
public:
    Picture() = default;
    Picture(std::vector<unsigned char> px, int w, int h, bool bottomUp) : px_(std::move(px)), w_(w), h_(h), bottomUp_(bottomUp) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // x from the left, y from the bottom, as the screen counts.
    Rgb at(int x, int y) const {
        // A coordinate outside the picture reads the nearest edge pixel. The picture must not be
        // empty: with a width of 0 the upper bound would be -1, below the lower bound, which
        // std::clamp does not allow.
        x = std::clamp(x, 0, w_ - 1);
        y = std::clamp(y, 0, h_ - 1);
        // Turns the bottom-up y into a stored row. In a top-down picture 720 rows high, y = 0 is
        // row 719 and y = 719 is row 0.
        const int row = bottomUp_ ? y : h_ - 1 - y;
        const unsigned char* p = &px_[(static_cast<size_t>(row) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

private:
    std::vector<unsigned char> px_;
    int w_ = 0, h_ = 0;
    bool bottomUp_ = true;
};

// The largest gap in a single channel, so a tolerance bounds each channel by itself: 0.02 allows
// about 5 steps of 255.
float distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
// Blue has to lead red by a margin as well as be bright, so neutral greys and white fail. Both sky
// colours of the fixture pass: for the horizon, 0.9 > 0.6 + 0.08, 0.9 > 0.7 and 0.9 > 0.45.
bool skyLike(Rgb c) { return c.b > c.r + 0.08f && c.b > c.g && c.b > 0.45f; }

// Gives each test its own window, renderer and engine, with a scene that holds just a sky and a
// camera. A test adds its objects through e.scene() or mesh(), then calls draw() and samples the
// Picture it gets back.
class Offscreen : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 180;
    void SetUp() override {
        WindowOptions wo;
        wo.width = W;
        wo.height = H;
        wo.offscreen = true;
        wo.vsync = false;
        std::string error;
        // The window comes first because the renderer is created on its graphics context. A failed
        // ASSERT here ends SetUp, and GoogleTest then skips the test body, so tests need not check
        // the window or the renderer.
        window = Window::open(wo, error);
        ASSERT_TRUE(window) << error;
        auto r = GlRenderer::create(e, window->gles(), error);
        ASSERT_TRUE(r) << error;
        // Taken before the move below hands ownership to the engine. The pointer is borrowed and
        // must not be deleted here.
        renderer = r.get();
        e.setRenderer(std::move(r));
        e.setScreenSize(W, H);
        e.openEmptyScene();
        Object& env = e.scene().createObject("Environment");
        auto& rs = env.addComponent<RenderSettings>();
        rs.skyColor = Vec4(0.1f, 0.3f, 0.9f, 1);
        rs.horizonColor = Vec4(0.6f, 0.7f, 0.9f, 1);
        // Without fog a mesh's colour does not shift with its distance, so tests can compare
        // pixels with exact colours.
        rs.fog = false;
        Object& cam = e.scene().createObject("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
    }
    // Returns the renderer component so a test can set its material in the same statement. The
    // position is the object's centre or origin in world units, and +z lies ahead of the camera as
    // SetUp leaves it.
    MeshRenderer& mesh(const char* name, const char* primitive, Vec3 at, Vec3 scale = Vec3(1)) {
        Object& o = e.scene().createObject(name);
        o.transform().setPosition(at);
        o.transform().setLocalScale(scale);
        auto& m = o.addComponent<MeshRenderer>();
        std::string error;
        m.mesh = e.renderAssets().mesh(primitive, error);
        return m;
    }
    // Renders the scene, with the given GUI or an empty one, and returns the pixels read back from
    // the renderer. It can be called several times in a test, to compare the picture before and
    // after a change; each call overwrites shot.png.
    Picture draw(const Gui* gui = nullptr) {
        Gui none;
        none.begin(W, H);
        std::string error;
        const std::string file = (dir.path() / "shot.png").string();
        // The checks in this method are EXPECTs because ASSERT macros return without a value,
        // which does not compile in a function that returns a Picture. The cast is there because
        // the screenshot call takes the GUI by non-const reference.
        EXPECT_TRUE(renderer->writeScreenshot(e.scene(), gui ? const_cast<Gui&>(*gui) : none, file, error)) << error;
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        // Reads the frame the screenshot call has just drawn, so it must stay after that call.
        renderer->readPixels(px, w, h);
        // The PNG on disk holds the same picture.
        int pw = 0, ph = 0, n = 0;
        // Asking for 4 channels makes stb convert to RGBA whatever the file stores. Here the file
        // has to decode and have the window's size; the colours are judged from the pixels read
        // back above.
        unsigned char* png = stbi_load(file.c_str(), &pw, &ph, &n, 4);
        EXPECT_TRUE(png);
        if (png) {
            EXPECT_EQ(pw, W);
            EXPECT_EQ(ph, H);
            stbi_image_free(png);
        }
        return Picture(std::move(px), w, h, true);
    }

    TempDir dir;
    std::unique_ptr<Window> window; // outlives the engine, whose renderer needs its context
    Engine e{EngineOptions{false, W, H}};
    GlRenderer* renderer = nullptr;
};

TEST_F(Offscreen, SkyAboveAMeshAheadInItsColour) {
    MeshRenderer& box = mesh("Box", "box", Vec3(0, 0, 5));
    box.material().color = Vec4(0.9f, 0.1f, 0.1f, 1);
    // Unlit, so the pixel should be the material's own colour, whatever the light.
    box.material().unlit = true;
    const Picture p = draw();
    const Rgb centre = p.at(W / 2, H / 2);
    EXPECT_LT(distance(centre, {0.9f, 0.1f, 0.1f}), 0.02f);
    EXPECT_TRUE(skyLike(p.at(W / 2, H - 2)));
    EXPECT_TRUE(skyLike(p.at(5, H - 5)));
    // One draw for the box, one for the sky, plus whatever the interface needed (nothing here).
    EXPECT_EQ(renderer->lastFrameStats().triangles, 12);
    // The sky adds a draw call but nothing to the triangle count above, which is exactly the box's
    // six faces of two triangles.
    EXPECT_GE(renderer->lastFrameStats().drawCalls, 2);
}

TEST_F(Offscreen, ChangingASharedMaterialsTextureShowsAtOnce) {
    TempDir content;
    content.write("Materials/paint.json", R"({"color": [1, 1, 1], "unlit": true})");
    e.content().setBase(content.path());
    std::string error;
    auto paint = e.renderAssets().material("Materials/paint", error);
    ASSERT_TRUE(paint) << error;
    mesh("Box", "box", Vec3(0, 0, 4)).setSharedMaterial(paint);
    // This draw also sets up the next check: the renderer has now handled the material without a
    // texture, so anything it wrongly kept from that would show in the second picture.
    EXPECT_GT(draw().at(W / 2, H / 2).g, 0.95f);

    auto green = std::make_shared<Texture>();
    green->width = green->height = 2;
    // Four equal RGBA texels, 16 bytes for the 2 by 2 texture. With one colour throughout, neither
    // filtering nor texture coordinates can affect the result.
    for (int i = 0; i < 4; ++i) green->pixels.insert(green->pixels.end(), {20, 200, 40, 255});
    // The change is made on the shared material and the mesh is not touched. The material's colour
    // is white, so the texture's colour should come through unchanged.
    paint->mainTexture = green;
    EXPECT_LT(distance(draw().at(W / 2, H / 2), {20 / 255.0f, 200 / 255.0f, 40 / 255.0f}), 0.03f);
}

TEST_F(Offscreen, TheSunsShadowFollowsTheQualityLevel) {
    Object& sun = e.scene().createObject("Sun");
    sun.transform().setEulerAngles(Vec3(90, 0, 0)); // straight down
    sun.addComponent<Light>().shadowStrength = 1.0f;
    Object& cam = *e.scene().find("Camera");
    cam.transform().setPosition(Vec3(0, 6, -6));
    cam.transform().lookAt(Vec3(0, 0, 0));
    mesh("Ground", "plane", Vec3(0)).material().color = Vec4(0.8f, 0.8f, 0.8f, 1);
    mesh("Roof", "box", Vec3(0, 2, 0), Vec3(2, 0.2f, 2)).material().color = Vec4(0.8f, 0.2f, 0.2f, 1);
    // A ground point under the roof's edge, seen past it.
    Camera& c = *cam.getComponent<Camera>();
    // The line from the camera at (0, 6, -6) to this point crosses the roof's height, y = 2, at z
    // of about -2.5. That is in front of the roof, so the camera sees the ground here while the
    // light from straight above is blocked.
    const Vec3 s = c.worldToScreenPoint(Vec3(0.6f, 0, -0.8f));

    e.setQualityLevel(2);
    const Picture withShadows = draw();
    e.setQualityLevel(0);
    // Level 0 supplies the lit reference for both comparisons. The screen point computed once
    // above serves all three pictures, because neither the camera nor the window size changes.
    const Picture without = draw();
    const Rgb shaded = withShadows.at(int(s.x), int(s.y)), lit = without.at(int(s.x), int(s.y));
    // Compares the sums of the channels: if the lit ground summed to 2.0, the shaded ground would
    // have to stay below 1.2.
    EXPECT_LT(shaded.r + shaded.g + shaded.b, 0.6f * (lit.r + lit.g + lit.b));
    EXPECT_GT(renderer->quality().resolutionScale, 0.0f);
    EXPECT_EQ(without.width(), W); // a lower resolution scale still fills the window
    e.setQualityLevel(5);
    const Picture high = draw();
    const Rgb shadedHigh = high.at(int(s.x), int(s.y));
    EXPECT_LT(shadedHigh.r + shadedHigh.g + shadedHigh.b, 0.6f * (lit.r + lit.g + lit.b));
}

TEST_F(Offscreen, CanvasImagesTextAndRadialFillLandInTheirRectangles) {
    // Drawn before the canvas exists, so it shows what lies behind the interface. The untouched
    // check compares against it and allows about 2 steps of 255 per channel.
    const Picture before = draw();
    auto untouched = [&](const Picture& p, int x, int y) { return distance(p.at(x, y), before.at(x, y)) < 0.01f; };
    Object& canvas = e.scene().createObject("Canvas");
    auto& cv = canvas.addComponent<Canvas>();
    // The reference size equals the window's, so one canvas unit is one pixel and the rectangles
    // below can be sampled by their own numbers.
    cv.referenceResolution = Vec2(W, H);
    auto element = [&](const char* name, Vec2 pos, Vec2 size) -> Object& {
        Object& o = e.scene().createObject(name, &canvas.transform());
        auto& rt = o.addComponent<RectTransform>();
        // With the anchors and the pivot in the lower left corner, pos is the element's lower left
        // corner and size its full extent.
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 0);
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return o;
    };
    // Covers x 10 to 70 and y 10 to 50. The samples further down hit its middle at (40, 30), then
    // miss it just above at (40, 60) and just to the right at (75, 30).
    element("Button", {10, 10}, {60, 40}).addComponent<Image>().color = Vec4(0.1f, 0.8f, 0.2f, 1);
    auto& dial = element("Dial", {100, 10}, {60, 60}).addComponent<Image>();
    dial.color = Vec4(1, 0.9f, 0.1f, 1);
    dial.type = ImageType::Filled;
    dial.setFillAmount(0.25f); // from the bottom, clockwise: the lower left quarter
    auto& label = element("Label", {200, 100}, {100, 50}).addComponent<Text>();
    label.text = "00:42";
    label.fontSize = 30;
    label.color = Vec4(1, 1, 1, 1);

    Gui gui;
    gui.begin(W, H);
    gui.setColor(Vec4(1, 0, 1, 1));
    // GUI coordinates count down from the top, while Picture counts up from the bottom: GUI y 10
    // to 40 is Picture y 140 to 170 in this window, the band searched for magenta below.
    gui.label(10, 10, 120, 30, "WW", 24); // top left, in GUI coordinates

    const Picture p = draw(&gui);
    EXPECT_LT(distance(p.at(40, 30), {0.1f, 0.8f, 0.2f}), 0.02f);
    EXPECT_TRUE(untouched(p, 40, 60));
    EXPECT_TRUE(untouched(p, 75, 30));
    // The dial covers (100, 10) to (160, 70), so its centre is (130, 40). This sample lies in the
    // lower left quarter, and the three untouched ones below lie one in each other quarter.
    EXPECT_LT(distance(p.at(115, 25), {1, 0.9f, 0.1f}), 0.02f);
    EXPECT_TRUE(untouched(p, 145, 55));
    EXPECT_TRUE(untouched(p, 145, 25));
    EXPECT_TRUE(untouched(p, 115, 55));
    // Counts matching pixels in a rectangle whose upper bounds are excluded. For text this works
    // better than single samples, since the exact place of a stroke depends on the font.
    auto count = [&](int x0, int y0, int x1, int y1, auto&& pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(p.at(x, y));
        return n;
    };
    const auto white = [](Rgb c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    EXPECT_GT(count(200, 100, 300, 150, white), 60);
    // The label's rectangle starts at y = 100, so white below 95 would mean text drawn outside it.
    // The magenta check at the end guards the GUI label in the same way, with the same 5 pixels of
    // slack.
    EXPECT_EQ(count(0, 0, W, 95, white), 0);
    const auto magenta = [](Rgb c) { return c.r > 0.8f && c.b > 0.8f && c.g < 0.3f; };
    EXPECT_GT(count(10, H - 40, 130, H - 10, magenta), 30);
    EXPECT_EQ(count(0, 0, W, H - 45, magenta), 0);
}

TEST_F(Offscreen, AnImageDrawnAsAFrameOrTurnedAboutItsCentre) {
    const Picture before = draw();
    auto untouched = [&](const Picture& p, int x, int y) { return distance(p.at(x, y), before.at(x, y)) < 0.01f; };
    Object& canvas = e.scene().createObject("Canvas");
    auto& cv = canvas.addComponent<Canvas>();
    cv.referenceResolution = Vec2(W, H);
    auto element = [&](const char* name, Vec2 pos, Vec2 size) -> Image& {
        Object& o = e.scene().createObject(name, &canvas.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 0);
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return o.addComponent<Image>();
    };
    // A faded button: a 4-unit red frame round an empty middle.
    Image& frame = element("Frame", {20, 20}, {100, 80});
    frame.color = Vec4(1, 0, 0, 1);
    frame.fillCenter = false;
    frame.outlineWidth = 4;
    // A pointer bar lying along x, turned a quarter counter-clockwise: it stands upright.
    Image& bar = element("Bar", {180, 70}, {100, 20});
    bar.color = Vec4(0, 1, 0, 1);
    bar.rotation = 90;

    const Picture p = draw();
    const Rgb red{1, 0, 0}, green{0, 1, 0};
    EXPECT_LT(distance(p.at(22, 60), red), 0.02f) << "left edge";
    EXPECT_LT(distance(p.at(70, 98), red), 0.02f) << "top edge";
    EXPECT_LT(distance(p.at(117, 60), red), 0.02f) << "right edge";
    EXPECT_TRUE(untouched(p, 70, 60)) << "the middle shows what is behind";
    EXPECT_TRUE(untouched(p, 28, 60));
    EXPECT_LT(distance(p.at(230, 80), green), 0.02f) << "the centre stays";
    EXPECT_LT(distance(p.at(230, 120), green), 0.02f) << "upright now";
    EXPECT_LT(distance(p.at(230, 40), green), 0.02f);
    EXPECT_TRUE(untouched(p, 270, 80)) << "no longer lying along x";
    EXPECT_TRUE(untouched(p, 190, 80));
}

// The ride as the player sees it at launch, through the real executable: sky at the top,
// the ground below, the bike in the middle and the HUD where the layout puts it.
TEST(RideScreenshot, ShowsSkyGroundBikeAndHud) {
    namespace fs = std::filesystem;
    // Goes up from the executable's folder to the folder beside it: for build/bin/game this is
    // build/screenshots.
    const fs::path shots = fs::path(PEDALRUSH_EXE).parent_path().parent_path() / "screenshots";
    fs::create_directories(shots);
    const fs::path file = shots / "ride.png";
    TempDir data;
    auto run = testing_support::runGame({"--headless", "--scene", "1", "--level", "1", "--seconds", "2", "--data-dir",
                                         data.path().string(), "--screenshot", file.string()});
    // Has to stop the test here: the screenshots folder outlives a run, so after a failed launch
    // an older ride.png could be read in place of the new one.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(png) << file;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // PNG rows are decoded from the top down, hence false. The bytes are copied into the vector,
    // so stb's buffer can be freed right after.
    const Picture p(std::vector<unsigned char>(png, png + static_cast<size_t>(w) * h * 4), w, h, false);
    stbi_image_free(png);

    // Where the HUD lies at this size, from the scene itself.
    Engine e{EngineOptions{true, 1280, 720}};
    e.openScene(1);
    e.frame(1 / 60.0f);
    // A missing object is reported by its path and yields an empty rectangle, so the failure names
    // the object and does not crash on a null pointer.
    auto rectOf = [&](const char* path) {
        Object* o = e.scene().find(path);
        EXPECT_TRUE(o) << path;
        return o ? screenRectOf(*o) : UiRect{};
    };
    // Keeps the interface out of the sky and ground samples. An element that is not found excludes
    // nothing.
    auto inHud = [&](int x, int y) {
        for (const char* b : {"Canvas/HUD/SteerLeft", "Canvas/HUD/SteerRight", "Canvas/HUD/SwipeStrip", "Canvas/HUD/Brake",
                              "Canvas/HUD/Accelerate", "Canvas/HUD/Wheelie", "Canvas/HUD/Pause", "Canvas/HUD/Speed", "Canvas/Timer"})
            if (Object* o = e.scene().find(b); o && screenRectOf(*o).contains(Vec2(x, y))) return true;
        return false;
    };

    // The chase camera looks down on the bike from 5 m up and 10 m back: the sky is a band
    // along the top.
    int sky = 0, samples = 0;
    for (int x = 0; x < w; x += 16)
        for (int y = h - 4; y > h * 0.96; y -= 6)
            if (!inHud(x, y)) {
                ++samples;
                sky += skyLike(p.at(x, y));
            }
    // With 400 samples, more than 360 must be sky. The strict comparison also fails when no sample
    // was taken, as 0 is not greater than 0.
    EXPECT_GT(sky, samples * 9 / 10) << "the top of the picture should be sky";
    int ground = 0;
    samples = 0;
    for (int x = 0; x < w; x += 16)
        for (int y = 4; y < h * 0.8; y += 12)
            if (!inHud(x, y)) {
                ++samples;
                ground += !skyLike(p.at(x, y));
            }
    EXPECT_GT(ground, samples * 9 / 10) << "the bottom of the picture should be ground";

    // The bike: in the middle of the picture, many pixels of paint, clothing and black tyre,
    // which the road (grey with white dashes) and the grass below it do not have.
    auto bikeLike = [](Rgb c) {
        const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        const bool grass = c.g > c.r && c.g > c.b;
        // Near-black counts as tyre, and a wide spread between channels as paint or clothing
        // unless green leads. Mid grey (0.5, 0.5, 0.5) has no spread and is rejected, while red
        // (0.8, 0.1, 0.1) has a spread of 0.7 and counts.
        return hi < 0.1f || (hi - lo > 0.2f && !grass);
    };
    // Takes a band of heights in percent from the bottom, in the middle tenth of the width, and
    // tests every second pixel both ways. For 45 to 70 that is 64 columns by 90 rows, 5760
    // samples.
    auto countIn = [&](int y0, int y1) {
        int n = 0;
        for (int x = w * 45 / 100; x < w * 55 / 100; x += 2)
            for (int y = h * y0 / 100; y < h * y1 / 100; y += 2) n += bikeLike(p.at(x, y));
        return n;
    };
    const int bike = countIn(45, 70), below = countIn(25, 42);
    EXPECT_GT(bike, 150) << "no bike in the middle of the picture";
    // Guards the count above: if the road passed as bike, both bands would score high and the
    // first check alone would mean nothing.
    EXPECT_GT(bike, 5 * below) << "the road itself looks like the bike";

    // Each button shows its own colour over the scene (they are translucent).
    for (const char* b : {"Canvas/HUD/Accelerate", "Canvas/HUD/Brake", "Canvas/HUD/SteerLeft", "Canvas/HUD/Pause"}) {
        const UiRect r = rectOf(b);
        ASSERT_GT(r.size().x, 20.0f) << b;
        const Vec4 c = e.scene().find(b)->getComponent<Image>()->color;
        // A corner of the button, clear of its label.
        const Rgb px = p.at(static_cast<int>(r.min.x + 6), static_cast<int>(r.min.y + 6));
        // The share of the scene that shows through. Blending gives colour times alpha plus at
        // most this share, so with green 0.5 and alpha 0.6 the pixel may differ from 0.3 by 0.4,
        // plus 0.03 for rounding.
        const float under = 1.0f - c.w;
        EXPECT_LE(std::abs(px.g - c.y * c.w) - under, 0.03f) << b;
        EXPECT_LE(std::abs(px.r - c.x * c.w) - under, 0.03f) << b;
        EXPECT_GE(r.min.x, 0.0f) << b;
        EXPECT_LE(r.max.x, 1280.0f) << b;
    }
    // The timer's digits are drawn.
    const UiRect timer = rectOf("Canvas/Timer");
    int white = 0;
    for (int x = static_cast<int>(timer.min.x); x < timer.max.x; ++x)
        for (int y = static_cast<int>(timer.min.y); y < timer.max.y; ++y) {
            const Rgb c = p.at(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(white, 80) << "no timer digits";
}

// A player on the keys sees the touch buttons faded to frames, their labels faint: the labels
// must still stand out from the ground under them, the snow of level 12 as much as the tarmac
// of level 5.
TEST(RideScreenshot, FadedButtonLabelsStandOutOnSnowAndOnTarmac) {
    namespace fs = std::filesystem;
    const char* const labelled[] = {"Canvas/HUD/Stunts/Hop", "Canvas/HUD/Stunts/Hold", "Canvas/HUD/Stunts/Manual",
                                    "Canvas/HUD/Wheelie", "Canvas/HUD/Brake", "Canvas/HUD/SteerLeft", "Canvas/HUD/SwipeStrip"};
    // One layout serves both levels, which assumes the buttons stand in the same place in each.
    Engine e{EngineOptions{true, 1280, 720}};
    e.openScene(1);
    e.frame(1 / 60.0f);
    for (int level : {12, 5}) {
        SCOPED_TRACE(level);
        TempDir data;
        const fs::path file = data.path() / "faded.png";
        const fs::path script = data.path() / "keys.txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the game opens the script. The key goes down at 0.2 s and is never released, so
        // it is still held when the picture is taken.
        std::ofstream(script) << "0.2 key 119 down\n";
        auto run = testing_support::runGame({"--headless", "--scene", "1", "--level", std::to_string(level), "--seconds", "3",
                                             "--data-dir", data.path().string(), "--script", script.string(), "--screenshot",
                                             file.string(), "--dump-state"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A text match on the start of the number: 0.0 and 0.04 both pass, 0.4 does not.
        EXPECT_NE(run.out.find("\"touchButtons\":0.0"), std::string::npos) << "the buttons faded";
        int w = 0, h = 0, n = 0;
        unsigned char* png = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(png) << file;
        const Picture p(std::vector<unsigned char>(png, png + static_cast<size_t>(w) * h * 4), w, h, false);
        stbi_image_free(png);
        // Weighs the channels by how bright they look to the eye. The weights sum to 1, so a grey
        // of 0.5 gives 0.5.
        auto light = [](Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        for (const char* b : labelled) {
            // The band the letters take: the middle of the button, clear of its frame.
            const UiRect r = screenRectOf(*e.scene().find(b));
            std::vector<float> band;
            // Leaves out a fifth of the width at each side and takes 16 rows about the centre: for
            // a button 100 wide, x from 20 to 80.
            for (int x = static_cast<int>(r.min.x + r.size().x * 0.2f); x < r.max.x - r.size().x * 0.2f; ++x)
                for (int y = static_cast<int>(r.center().y - 8); y < r.center().y + 8; ++y) band.push_back(light(p.at(x, y)));
            ASSERT_FALSE(band.empty()) << b;
            std::vector<float> sorted = band;
            // Finds the median without a full sort. Letters cover less than half of the band, so
            // the median falls on the ground between them, where a mean would be pulled towards
            // the letters.
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            const float ground = sorted[sorted.size() / 2];
            int standOut = 0;
            // The absolute difference lets a label stand out by being lighter or darker, so one
            // threshold serves snow and tarmac.
            for (float l : band) standOut += std::abs(l - ground) > 0.2f;
            EXPECT_GT(standOut, 20) << b << "'s label is lost in the ground (" << ground << ", " << standOut << " of " << band.size() << ")";
        }
    }
}

} // namespace

// --gles draws through an OpenGL ES 3.0 context: the window really has one, and a ride's
// screenshot through it matches the OpenGL 3.3 one (both are Mesa's rasteriser; the shaders
// differ only in their precision lines, so a channel may round one step apart).
TEST(RideScreenshot, TheGlesContextDrawsTheSameRide) {
    {
        WindowOptions wo;
        wo.width = 64;
        wo.height = 64;
        wo.offscreen = true;
        wo.vsync = false;
        wo.gles = true;
        std::string error;
        auto window = Window::open(wo, error);
        ASSERT_TRUE(window) << error;
        EXPECT_TRUE(window->gles());
        Engine e{EngineOptions{false, 64, 64}};
        // The renderer is a temporary, destroyed at the end of this statement while the window's
        // context still exists. Creating it is the whole check; nothing is drawn.
        EXPECT_TRUE(GlRenderer::create(e, window->gles(), error)) << error;
    }
    namespace fs = std::filesystem;
    const fs::path shots = fs::path(PEDALRUSH_EXE).parent_path().parent_path() / "screenshots";
    fs::create_directories(shots);
    // Index 0 holds the OpenGL 3.3 picture and index 1 the OpenGL ES one, matching the loop
    // variable.
    std::vector<unsigned char> pictures[2];
    for (int gles = 0; gles < 2; ++gles) {
        TempDir data;
        const fs::path file = shots / (gles ? "ride-gles.png" : "ride-gl33.png");
        std::vector<std::string> args = {"--headless", "--scene", "1", "--level", "3", "--seconds", "2", "--data-dir",
                                         data.path().string(), "--screenshot", file.string()};
        if (gles) args.push_back("--gles");
        auto run = testing_support::runGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        int w = 0, h = 0, n = 0;
        unsigned char* png = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(png) << file;
        pictures[gles].assign(png, png + static_cast<size_t>(w) * h * 4);
        stbi_image_free(png);
    }
    // Must be an ASSERT, because the loop below indexes both pictures by the first one's size.
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    size_t apart = 0, worst = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
        const size_t d = static_cast<size_t>(std::abs(int(pictures[0][i]) - int(pictures[1][i])));
        worst = std::max(worst, d);
        apart += d > 2;
    }
    // Allows one channel byte in a thousand to be further apart, since a pixel on an edge may fall
    // to either side. At 1280 by 720 that is 3686 of 3,686,400 bytes, alpha included. The worst
    // gap is only reported, not limited.
    EXPECT_LE(apart, pictures[0].size() / 1000) << "channels more than two steps apart; the worst " << worst;
}

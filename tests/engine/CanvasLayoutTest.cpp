// The canvas layout: anchors, pivots and the scale from the reference resolution.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

// Compares the edges in screen pixels, within a thousandth, since scaled layouts rarely land on
// exact floats.
void expectRect(const UiRect& r, float x0, float y0, float x1, float y1, const std::string& what) {
    EXPECT_NEAR(r.min.x, x0, 1e-3) << what;
    EXPECT_NEAR(r.min.y, y0, 1e-3) << what;
    EXPECT_NEAR(r.max.x, x1, 1e-3) << what;
    EXPECT_NEAR(r.max.y, y1, 1e-3) << what;
}

} // namespace

TEST(CanvasScale, FollowsTheScreenFromTheReferenceResolution) {
    struct Case { int w, h; float match; float scale; };
    // The reference is 1280x720. Match 0 follows the width ratio, 1 the height ratio, and 0.5
    // their geometric mean: 2560x720 has ratios 2 and 1, giving the square root of 2 rather than
    // 1.5.
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},   {2560, 1440, 0.5f, 2.0f}, {640, 360, 0.0f, 0.5f},
        {2560, 720, 0.0f, 2.0f},   {2560, 720, 1.0f, 1.0f},  {2560, 720, 0.5f, std::sqrt(2.0f)},
        {800, 600, 0.5f, std::sqrt(800.0f / 1280 * 600.0f / 720)},
    };
    Engine engine;
    engine.openEmptyScene();
    Canvas& c = engine.scene().createObject("Canvas").addComponent<Canvas>();
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor(k.w, k.h), k.scale, 1e-5) << k.w << "x" << k.h << " match " << k.match;
    }
    // In this mode the screen size no longer matters and the factor is returned as set.
    c.uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    c.scaleFactor = 1.5f;
    EXPECT_EQ(c.scaleFor(800, 600), 1.5f);
}

TEST(RectLayout, AnchorsPivotsAndSizesPlaceElementsOnAnyScreen) {
    Engine engine;
    engine.openEmptyScene();
    Object& canvas = engine.scene().createObject("Canvas");
    canvas.addComponent<Canvas>().matchWidthOrHeight = 1.0f; // scale = height / 720
    // sizeDelta is added to the span between the anchors. With equal anchors it is the plain size;
    // with anchors apart a negative value insets the element.
    auto element = [&](Object& parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) -> Object& {
        Object& o = engine.scene().createObject("e", &parent.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = aMin, rt.anchorMax = aMax, rt.pivot = pivot, rt.anchoredPosition = pos, rt.sizeDelta = size;
        return o;
    };
    Object& corner = element(canvas, {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {170, 170});
    Object& centred = element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    Object& stretched = element(canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 60}); // full width less 10 a side
    Object& inner = element(corner, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    Object& plain = engine.scene().createObject("plain", &corner.transform()); // no rect: fills its parent

    engine.setScreenSize(1280, 720);
    // The anchor is at x = 1280 and the pivot is the right edge, so that edge lands at 1280 - 40 =
    // 1240 and the left one at 1240 - 170 = 1070.
    expectRect(screenRectOf(corner), 1070, 40, 1240, 210, "corner at the reference");
    expectRect(screenRectOf(centred), 590, 335, 690, 385, "centred at the reference");
    expectRect(screenRectOf(stretched), 10, 10, 1270, 70, "stretched at the reference");
    // The corner's 170 less 20 leaves 150, centred, so each side moves in by 10.
    expectRect(screenRectOf(inner), 1080, 50, 1230, 200, "inset child");
    expectRect(screenRectOf(plain), 1070, 40, 1240, 210, "object without a rect");

    engine.setScreenSize(1920, 1080); // scale 1.5
    // Offsets and sizes scale alike: 40 becomes 60 and 170 becomes 255, while the anchor stays on
    // the screen's edge.
    expectRect(screenRectOf(corner), 1920 - 60 - 255, 60, 1860, 315, "corner at 1.5");
    expectRect(screenRectOf(stretched), 15, 15, 1905, 105, "stretched at 1.5");
    engine.setScreenSize(800, 600); // scale 600/720, narrower than the reference
    const float s = 600.0f / 720;
    // The scale is 0.8333, so the element runs from 800 - 175 = 625 to about 766.67. Matching by
    // height leaves the narrower width out of the scale.
    expectRect(screenRectOf(corner), 800 - 210 * s, 40 * s, 800 - 40 * s, 210 * s, "corner on 4:3");
}

TEST(ImageFill, TheFillAmountStaysWithinZeroAndOne) {
    Engine engine;
    engine.openEmptyScene();
    Image& img = engine.scene().createObject("dial").addComponent<Image>();
    EXPECT_EQ(img.fillAmount(), 1.0f);
    // NaN needs its own case because every ordered comparison with it is false, so a plain clamp
    // would let it through.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}};
    for (auto [in, out] : cases) {
        img.setFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out) << in;
    }
}

TEST(SliderBar, TheFillAndHandleFollowTheValueAndAPressMovesIt) {
    Engine engine;
    engine.openEmptyScene();
    Object& canvas = engine.scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& bar = engine.scene().createObject("bar", &canvas.transform());
    auto& rt = bar.addComponent<RectTransform>();
    // Anchors and pivot at the origin make anchoredPosition the bar's lower corner, so at scale 1
    // it spans x from 100 to 500.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {100, 100};
    rt.sizeDelta = {400, 20};
    auto& fill = engine.scene().createObject("fill", &bar.transform()).addComponent<RectTransform>();
    Slider& s = bar.addComponent<Slider>();
    // Linked before the value is set, so that setValue has a fill to move.
    s.fillRect = &fill;
    s.setMaxValue(2.0f);
    s.setValue(0.5f);
    // The fill's right anchor is the value as a share of the range: 0.5 / 2 = 0.25.
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    // dragTo takes a screen x, not an offset into the bar: (400 - 100) / 400 = 0.75, times the
    // maximum of 2 gives 1.5.
    s.dragTo(400.0f); // three quarters along
    EXPECT_FLOAT_EQ(s.value(), 1.5f);
    // Left of the bar the value stops at the minimum instead of going negative.
    s.dragTo(-50.0f);
    EXPECT_FLOAT_EQ(s.value(), 0.0f);
    s.interactable = false;
    // x = 500 is the bar's right end and would give 2.0, so an unchanged zero shows that the drag
    // was ignored.
    s.dragTo(500.0f);
    EXPECT_FLOAT_EQ(s.value(), 0.0f);
}

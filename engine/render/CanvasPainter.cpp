/*
 * Draws a scene's user interface over a frame: images, texts and the mini map in the UI system's
 * order, then the focus frame, then the Gui labels on top. init() has to succeed before draw().
 * Shapes become quads and fans handed to one shared painter between its begin() and end(), whose
 * result is added to the frame's draw calls. A mini map is first painted into a texture at a
 * limited rate and then shown as one quad. Coordinates are pixels with y going up.
 */
#include "engine/render/CanvasPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/runtime/Engine.h"
#include "engine/core/Scene.h"
#include "engine/kits/MiniMap.h"
#include "engine/render/GlResources.h"
#include "engine/render/RadialFill.h"
#include "engine/render/RenderAssets.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Gives -1 for left, 1 for right and 0 for centred. Part of a name is enough and case matters, so
// "UpperLeft" gives -1, while "MiddleCenter", an empty or an unknown text gives 0.
int alignmentOf(const std::string& a) {
    if (a == "left" || a.find("Left") != std::string::npos) return -1;
    if (a == "right" || a.find("Right") != std::string::npos) return 1;
    return 0;
}

} // namespace

CanvasPainter::CanvasPainter(Engine& engine, GlResources& resources)
    : engine_(engine), resources_(resources), fonts_(engine.content()) {}

bool CanvasPainter::init(bool gles, std::string& error) { return painter_.init(gles, error); }

// The GL context must still be current here. Names that are still 0 are ignored by GL.
CanvasPainter::~CanvasPainter() {
    glDeleteFramebuffers(1, &mapPicture_.fbo);
    glDeleteTextures(1, &mapPicture_.texture);
}

const FontAtlas* CanvasPainter::font(std::string_view path, int pixelSize) { return fonts_.font(path, pixelSize); }

void CanvasPainter::draw(Scene& scene, const Gui& gui, int width, int height, FrameStats& stats) {
    // The event system's order: what is drawn on top is what takes the press.
    const auto& order = engine_.ui().drawOrder(scene);
    // Map pictures are painted before the screen's own begin(), since painting one runs a begin()
    // and end() of its own on the same painter and binds another framebuffer.
    for (Graphic* g : order)
        if (const auto* map = dynamic_cast<const MiniMap*>(g)) refreshMiniMap(*map, stats);
    painter_.begin(width, height);
    for (Graphic* g : order) {
        if (const auto* image = dynamic_cast<const Image*>(g)) drawImage(*image);
        else if (const auto* text = dynamic_cast<const Text*>(g)) drawText(*text);
        else if (const auto* map = dynamic_cast<const MiniMap*>(g)) drawMiniMap(*map);
    }
    if (engine_.ui().focusVisible()) drawFocus(*engine_.ui().focus());
    const FontAtlas* defaultFont = nullptr;
    for (const GuiLabel& label : gui.labels()) {
        const int size = label.fontSize > 0 ? label.fontSize : 16;
        // The font is looked up again only when the size differs from the label before. If it
        // cannot be had, the remaining labels are dropped.
        if (!defaultFont || defaultFont->pixelSize() != size) defaultFont = font(Text::defaultFont, size);
        if (!defaultFont) break;
        UiRect r;
        // Labels measure y down from the top, the painter up from the bottom: on a screen 720
        // high, a label at y = 10 and 20 high spans 690 to 710.
        r.min = Vec2(label.x, static_cast<float>(height) - label.y - label.height);
        r.max = Vec2(label.x + label.width, static_cast<float>(height) - label.y);
        drawString(label.text, *defaultFont, r, -1, true, label.color);
    }
    stats.drawCalls += painter_.end();
}

// The cases are tried in order: hollow frame, turned picture, plain rectangle, radial fill. The
// first that fits draws and returns, so a radial fill applies only to a solid, unturned image.
void CanvasPainter::drawImage(const Image& image) {
    // A wholly clear image leaves every pixel as it was (its blend keeps colour and alpha):
    // the panels that only hold others are not blended over the view for nothing.
    const Vec4 color = image.drawColor();
    if (color.w <= 0.0f) return;
    UiRect r = screenRectOf(image.object());
    std::shared_ptr<Texture> tex;
    if (!image.sprite.empty()) {
        std::string error;
        tex = engine_.renderAssets().texture(image.sprite, error);
    }
    if (tex && image.preserveAspect && tex->width > 0 && tex->height > 0) {
        const Vec2 size = r.size();
        const float want = static_cast<float>(tex->width) / static_cast<float>(tex->height);
        // A box wider than the picture is limited by its height, otherwise by its width. A square
        // texture in a 200 by 100 box has want = 1, and 2 > 1 gives 100 by 100, centred below.
        Vec2 fit = size.x / std::max(size.y, 1e-3f) > want ? Vec2(size.y * want, size.y) : Vec2(size.x, size.x / want);
        const Vec2 c = r.center();
        r.min = c - fit * 0.5f;
        r.max = c + fit * 0.5f;
    }
    const GLuint glTex = tex ? resources_.texture(tex) : resources_.whiteTexture();
    if (!image.fillCenter) {
        const float s = canvasScaleOf(image.object());
        const float w = std::min(image.outlineWidth * s, std::min(r.size().x, r.size().y) * 0.5f);
        const GLuint white = resources_.whiteTexture();
        // The side strips run between the top and bottom ones, so no corner is blended twice,
        // which would show with a translucent colour.
        auto frame = [&](Vec2 lo, Vec2 hi, float width, const Vec4& c) {
            painter_.rect(lo, Vec2(hi.x, lo.y + width), Vec2(0.0f), Vec2(1.0f), c, white);
            painter_.rect(Vec2(lo.x, hi.y - width), hi, Vec2(0.0f), Vec2(1.0f), c, white);
            painter_.rect(Vec2(lo.x, lo.y + width), Vec2(lo.x + width, hi.y - width), Vec2(0.0f), Vec2(1.0f), c, white);
            painter_.rect(Vec2(hi.x - width, lo.y + width), Vec2(hi.x, hi.y - width), Vec2(0.0f), Vec2(1.0f), c, white);
        };
        // A light frame on a dark rim one unit wider each side, so it reads on snow as on tarmac.
        const Vec2 rim(std::max(s, 1.0f));
        // With s = 2 and a line of 6 pixels, the rim is 2 and the dark frame 10 wide, reaching
        // from 2 outside the box to 8 inside. The light frame then covers 0 to 6.
        frame(r.min - rim, r.max + rim, w + 2.0f * rim.x, Vec4(0.0f, 0.0f, 0.0f, color.w * 0.45f));
        frame(r.min, r.max, w, color);
        return;
    }
    if (image.rotation != 0.0f) {
        const float a = image.rotation * kDegToRad;
        const Vec2 c = r.center(), half = r.size() * 0.5f;
        // These are the rectangle's own x and y axes after the turn. With y going up a positive
        // angle turns counterclockwise: 90 degrees gives u = (0, 1) and v = (-1, 0).
        const Vec2 u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
        // Centre first, then the corners round it and back to the first, as a fan wants.
        const std::array<Vec2, 6> pts = {c, c - u * half.x - v * half.y, c + u * half.x - v * half.y,
                                         c + u * half.x + v * half.y, c - u * half.x + v * half.y,
                                         c - u * half.x - v * half.y};
        const std::array<Vec2, 6> uvs = {Vec2(0.5f), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1), Vec2(0, 0)};
        painter_.fan(pts.data(), uvs.data(), 6, color, glTex);
        return;
    }
    if (image.type != ImageType::Filled || image.fillAmount() >= 1.0f) {
        painter_.rect(r.min, r.max, Vec2(0.0f), Vec2(1.0f), color, glTex);
        return;
    }
    std::array<Vec2, 7> pts{};
    std::array<Vec2, 7> uvs{};
    const int n = radialFillFan(r, image.fillAmount(), image.fillOrigin, image.fillClockwise, pts.data());
    // Each point takes the texture position matching its place in the rectangle, so a partial fill
    // cuts the picture away instead of squeezing it.
    for (int i = 0; i < n; ++i) uvs[static_cast<size_t>(i)] = (pts[static_cast<size_t>(i)] - r.min) / r.size();
    painter_.fan(pts.data(), uvs.data(), n, color, glTex);
}

// The keyboard's focus: a bright frame round the element with a dark rim, so it reads on
// light and dark buttons alike.
void CanvasPainter::drawFocus(const Object& element) {
    if (!element.activeInHierarchy()) return;
    const float s = canvasScaleOf(element);
    const UiRect r = screenRectOf(element);
    const GLuint white = resources_.whiteTexture();
    auto frame = [&](float out, float width, const Vec4& color) {
        const Vec2 lo = r.min - Vec2(out * s), hi = r.max + Vec2(out * s);
        const float w = width * s;
        painter_.rect(lo, Vec2(hi.x, lo.y + w), Vec2(0.0f), Vec2(1.0f), color, white);
        painter_.rect(Vec2(lo.x, hi.y - w), hi, Vec2(0.0f), Vec2(1.0f), color, white);
        painter_.rect(Vec2(lo.x, lo.y + w), Vec2(lo.x + w, hi.y - w), Vec2(0.0f), Vec2(1.0f), color, white);
        painter_.rect(Vec2(hi.x - w, lo.y + w), Vec2(hi.x, hi.y - w), Vec2(0.0f), Vec2(1.0f), color, white);
    };
    // Both frames lie outside the element. In canvas units the dark one covers 9 to 6 out and the
    // bright one 6 to 1 out, leaving a gap of 1 before the element's edge.
    frame(9.0f, 3.0f, Vec4(0.08f, 0.08f, 0.1f, 0.85f));
    frame(6.0f, 5.0f, Vec4(1.0f, 0.84f, 0.12f, 1.0f));
}

// Repaints the picture when it is due, or at once when the map or its size has changed. There is a
// single picture, and it holds the map painted last.
void CanvasPainter::refreshMiniMap(const MiniMap& map, FrameStats& stats) {
    MapPicture& pic = mapPicture_;
    const Vec2 size = screenRectOf(map.object()).size();
    const int w = std::clamp(static_cast<int>(std::lround(size.x)), 1, 1024);
    const int h = std::clamp(static_cast<int>(std::lround(size.y)), 1, 1024);
    const double now = engine_.time().unscaledTime;
    // A rate of 10 repaints every 0.1 seconds. Rates under 0.1 count as 0.1, so a rate of 0 still
    // repaints every 10 seconds instead of dividing by zero.
    const bool due = now - pic.drawnAt >= 1.0 / std::max(map.refreshRate, 0.1f);
    if (pic.map == &map && pic.width == w && pic.height == h && !due) return;
    if (pic.width != w || pic.height != h || !pic.texture) {
        if (!pic.texture) glGenTextures(1, &pic.texture);
        if (!pic.fbo) glGenFramebuffers(1, &pic.fbo);
        glBindTexture(GL_TEXTURE_2D, pic.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Drawn texel for pixel, so the nearest texel is exact (and the cheapest to sample).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLint was = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &was);
        glBindFramebuffer(GL_FRAMEBUFFER, pic.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pic.texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(was));
        pic.width = w;
        pic.height = h;
    }
    pic.map = &map;
    pic.drawnAt = now;
    // The framebuffer bound before is put back after painting, as the frame itself may be going to
    // one that is not the default.
    GLint was = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &was);
    glBindFramebuffer(GL_FRAMEBUFFER, pic.fbo);
    paintMiniMap(map, w, h);
    stats.drawCalls += painter_.end();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(was));
}

void CanvasPainter::paintMiniMap(const MiniMap& map, int width, int height) {
    const Vec2 size(static_cast<float>(width), static_cast<float>(height));
    const GLuint white = resources_.whiteTexture();
    // The matching end() is in refreshMiniMap(), which binds the picture's framebuffer before
    // calling this.
    painter_.begin(width, height);
    // The picture is opaque; the map's own alpha is applied when it is shown.
    Vec4 back = map.color;
    back.w = 1.0f;
    painter_.rect(Vec2(0.0f), size, Vec2(0.0f), Vec2(1.0f), back, white);
    paintMapRoad(map, size);
    std::vector<MiniMapIcon*>& icons = mapIcons_;
    icons.clear();
    map.object().scene().findObjectsOfType(icons);
    // Followers (the rider) go on top of what they pass.
    // (Stable, by rotating each one into place: std::stable_partition would take a buffer a frame.)
    auto settled = icons.begin();
    // Each icon that follows nothing moves to the end of the settled front part, and those it
    // passes shift right by one. With followers F, G and fixed A, B: F A G B becomes A F G B, then
    // A B F G.
    for (auto it = icons.begin(); it != icons.end(); ++it)
        if ((*it)->follow.empty()) std::rotate(settled++, it, it + 1);
    for (const MiniMapIcon* icon : icons) {
        Vec2 at;
        float heading = 0.0f;
        if (icon->placement(at, heading)) paintMapIcon(*icon, map.toPicture(at, size), heading, back);
    }
    paintMapFrame(size);
}

// The road: a quad per piece, each reaching half the road's width past both its ends, so
// the pieces overlap round the bends with no gaps.
void CanvasPainter::paintMapRoad(const MiniMap& map, const Vec2& size) {
    const GLuint white = resources_.whiteTexture();
    Vec2 lo, hi;
    map.bounds(lo, hi);
    const float perMetre = size.x / std::max(hi.x - lo.x, 1e-3f);
    // With 200 pixels across 400 units perMetre is 0.5: a road 10 wide is 5 pixels, so half is
    // 2.5. A road 3 wide would be 1.5 pixels, and the floor of 2 keeps it visible.
    const float half = std::max(map.roadWidth * perMetre, 2.0f) * 0.5f;
    const Vec2 uv[4] = {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(0.0f)};
    for (size_t i = 0; i + 1 < map.road.size(); ++i) {
        const Vec2 a = map.toPicture(map.road[i], size), b = map.toPicture(map.road[i + 1], size);
        const Vec2 d = b - a;
        const float len = glm::length(d);
        if (len < 1e-3f) continue;
        // f points along the piece and n across it, both as long as half the road's width, so one
        // pair gives the overlap at the ends and the width.
        const Vec2 f = d / len * half, n = Vec2(-f.y, f.x);
        const Vec2 quad[4] = {a - f - n, b + f - n, b + f + n, a - f + n};
        painter_.fan(quad, uv, 4, map.roadColor, white);
    }
}

// One icon centred on `c` of the picture; a ring's hole shows the map's `back` colour.
void CanvasPainter::paintMapIcon(const MiniMapIcon& icon, const Vec2& c, float heading, const Vec4& back) {
    const GLuint white = resources_.whiteTexture();
    const float r = icon.size * 0.5f;
    Vec2 pts[13];
    Vec2 uvs[13] = {};
    switch (icon.shape) {
    case MiniMapIcon::Shape::Dot:
    case MiniMapIcon::Shape::Ring: {
        pts[0] = c;
        // Eleven rim points make ten segments, the last repeating the first to close the circle;
        // with the centre that is 12 points.
        for (int k = 0; k <= 10; ++k) {
            const float t = static_cast<float>(k) / 10.0f * 2.0f * 3.14159265f;
            pts[k + 1] = c + Vec2(std::cos(t), std::sin(t)) * r;
        }
        const Vec4 edge(0.05f, 0.05f, 0.05f, 1.0f);
        painter_.fan(pts, uvs, 12, icon.shape == MiniMapIcon::Shape::Ring ? icon.color : edge, white);
        // The rim is pulled in and a second disc laid over the first. A dot gets its colour at
        // 0.75 of the radius inside a dark edge; a ring keeps its colour outside and is covered
        // from 0.55 inwards.
        for (int k = 1; k < 12; ++k) pts[k] = c + (pts[k] - c) * (icon.shape == MiniMapIcon::Shape::Ring ? 0.55f : 0.75f);
        painter_.fan(pts, uvs, 12, icon.shape == MiniMapIcon::Shape::Ring ? back : icon.color, white);
        break;
    }
    case MiniMapIcon::Shape::Diamond: {
        const Vec2 d[4] = {c + Vec2(0, r), c + Vec2(r, 0), c + Vec2(0, -r), c + Vec2(-r, 0)};
        painter_.fan(d, uvs, 4, icon.color, white);
        break;
    }
    case MiniMapIcon::Shape::Arrow: {
        // Pointing the way the object faces: heading 0 is up the picture (+z).
        const float h = heading / kRadToDeg;
        const Vec2 f(std::sin(h), std::cos(h)), s(f.y, -f.x);
        const Vec4 edge(0.05f, 0.05f, 0.05f, 1.0f);
        // The points run from the tip to the right tail corner, the notch and the left tail
        // corner. The tip has to come first: a fan from there keeps the notch open, while one from
        // a tail corner would cover it.
        const Vec2 outer[4] = {c + f * (r * 1.25f), c - f * r + s * (r * 0.95f), c - f * (r * 0.45f), c - f * r - s * (r * 0.95f)};
        painter_.fan(outer, uvs, 4, edge, white);
        const Vec2 inner[4] = {c + f * r, c - f * (r * 0.75f) + s * (r * 0.7f), c - f * (r * 0.3f), c - f * (r * 0.75f) - s * (r * 0.7f)};
        painter_.fan(inner, uvs, 4, icon.color, white);
        break;
    }
    }
}

// A frame round the picture, drawn into it so showing the map is a single quad.
void CanvasPainter::paintMapFrame(const Vec2& size) {
    const GLuint white = resources_.whiteTexture();
    // A sixtieth of the width but at least 2 pixels: a picture 240 wide gets 4, one 60 wide gets
    // 2.
    const float edge = std::max(2.0f, std::round(size.x / 60.0f));
    const Vec4 frame(0.05f, 0.07f, 0.12f, 1.0f);
    painter_.rect(Vec2(0.0f), Vec2(size.x, edge), Vec2(0.0f), Vec2(1.0f), frame, white);
    painter_.rect(Vec2(0.0f, size.y - edge), size, Vec2(0.0f), Vec2(1.0f), frame, white);
    painter_.rect(Vec2(0.0f), Vec2(edge, size.y), Vec2(0.0f), Vec2(1.0f), frame, white);
    painter_.rect(Vec2(size.x - edge, 0.0f), size, Vec2(0.0f), Vec2(1.0f), frame, white);
}

void CanvasPainter::drawMiniMap(const MiniMap& map) {
    // The single picture may hold another map or nothing yet, and then this map is not shown.
    if (mapPicture_.map != &map || !mapPicture_.texture) return;
    const UiRect r = screenRectOf(map.object());
    painter_.rect(r.min, r.max, Vec2(0.0f), Vec2(1.0f), Vec4(1.0f, 1.0f, 1.0f, map.color.w), mapPicture_.texture);
}

void CanvasPainter::drawText(const Text& text) {
    const std::string_view shown = text.shown();
    if (shown.empty()) return;
    const float scale = canvasScaleOf(text.object());
    const UiRect rect = screenRectOf(text.object());
    const TextFit fit = fitText(fonts_, shown, text.fontPath(), static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)),
                                textRoom(rect));
    if (!fit.font) return;
    const Vec4 color = text.drawColor();
    const int alignment = alignmentOf(text.alignment);
    if (text.outline.w > 0.0f && color.w > 0.0f) {
        // The edge: the line again in the outline colour, a step out in each of eight directions.
        const float step = std::max(1.0f, std::round(static_cast<float>(fit.font->pixelSize()) / 24.0f));
        // The text's own alpha is multiplied in, so the edge fades together with the text.
        const Vec4 edge(Vec3(text.outline), text.outline.w * color.w);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const Vec2 off(static_cast<float>(dx) * step, static_cast<float>(dy) * step);
                drawString(shown, *fit.font, UiRect{rect.min + off, rect.max + off}, alignment, false, edge);
            }
    }
    drawString(shown, *fit.font, rect, alignment, false, color);
}

void CanvasPainter::drawString(std::string_view text, const FontAtlas& f, const UiRect& rect, int alignment,
                               bool fromTop, const Vec4& color) {
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float lineHeight = std::round(f.lineHeight());
    // The height from the first line's ascent to the last line's descent. With ascent 12, descent
    // -4, line height 20 and two lines it is 36; centred on y = 100 the top is 118 and the
    // baselines are 106 and 86.
    const float block = f.ascent() - f.descent() + lineHeight * static_cast<float>(lines - 1);
    const float top = fromTop ? rect.max.y : rect.center().y + block * 0.5f;
    float baseline = std::round(top - f.ascent());
    size_t begin = 0;
    // The comparison includes the end, so the empty line after a closing line break is still
    // visited, matching the count above. After the last line begin is one past the size, which
    // ends the loop.
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        const float w = f.measure(line);
        float x = alignment < 0 ? rect.min.x : alignment > 0 ? rect.max.x - w : rect.center().x - w * 0.5f;
        Vec2 pen(std::round(x), baseline);
        const GLuint atlas = f.texture();
        f.layout(line, pen, [&](const GlyphQuad& q) { painter_.rect(q.min, q.max, q.uvMin, q.uvMax, color, atlas, true); });
        baseline -= lineHeight;
        begin = end + 1;
    }
}

} // namespace engine

#include "engine/render/CanvasPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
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

// Fonts not shipped in the content come from the system's DejaVu package.
const char* const kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

int alignmentOf(const std::string& a) {
    if (a == "left" || a.find("Left") != std::string::npos) return -1;
    if (a == "right" || a.find("Right") != std::string::npos) return 1;
    return 0;
}

} // namespace

bool CanvasPainter::init(bool gles, std::string& error) { return painter_.init(gles, error); }

const FontAtlas* CanvasPainter::font(std::string_view path, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto file = fonts_.find(path);
    if (file == fonts_.end()) {
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        if (auto b = engine_.content().bytes(path)) {
            bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*b));
        } else {
            std::ifstream in(kSystemFonts + std::filesystem::path(path).filename().string(), std::ios::binary);
            if (in) bytes = std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        file = fonts_.emplace(std::string(path), FontFile{bytes, {}}).first;
    }
    auto& sizes = file->second.sizes;
    auto it = sizes.find(pixelSize);
    if (it == sizes.end()) it = sizes.emplace(pixelSize, std::make_unique<FontAtlas>(file->second.bytes, pixelSize)).first;
    return it->second->ok() ? it->second.get() : nullptr;
}

void CanvasPainter::draw(Scene& scene, const Gui& gui, int width, int height, FrameStats& stats) {
    // The event system's order: what is drawn on top is what takes the press.
    painter_.begin(width, height);
    for (Graphic* g : engine_.ui().drawOrder(scene)) {
        if (const auto* image = dynamic_cast<const Image*>(g)) drawImage(*image);
        else if (const auto* text = dynamic_cast<const Text*>(g)) drawText(*text);
    }
    if (engine_.ui().focusVisible()) drawFocus(*engine_.ui().focus());
    const FontAtlas* defaultFont = nullptr;
    for (const GuiLabel& label : gui.labels()) {
        const int size = label.fontSize > 0 ? label.fontSize : 16;
        if (!defaultFont || defaultFont->pixelSize() != size) defaultFont = font(Text::defaultFont, size);
        if (!defaultFont) break;
        UiRect r;
        r.min = Vec2(label.x, static_cast<float>(height) - label.y - label.height);
        r.max = Vec2(label.x + label.width, static_cast<float>(height) - label.y);
        drawString(label.text, *defaultFont, r, -1, true, label.color);
    }
    stats.drawCalls += painter_.end();
}

void CanvasPainter::drawImage(const Image& image) {
    UiRect r = screenRectOf(image.object());
    std::shared_ptr<Texture> tex;
    if (!image.sprite.empty()) {
        std::string error;
        tex = engine_.renderAssets().texture(image.sprite, error);
    }
    if (tex && image.preserveAspect && tex->width > 0 && tex->height > 0) {
        const Vec2 size = r.size();
        const float want = static_cast<float>(tex->width) / static_cast<float>(tex->height);
        Vec2 fit = size.x / std::max(size.y, 1e-3f) > want ? Vec2(size.y * want, size.y) : Vec2(size.x, size.x / want);
        const Vec2 c = r.center();
        r.min = c - fit * 0.5f;
        r.max = c + fit * 0.5f;
    }
    const GLuint glTex = tex ? resources_.texture(tex) : resources_.whiteTexture();
    const Vec4 color = image.drawColor();
    if (!image.fillCenter) {
        const float w = std::min(image.outlineWidth * canvasScaleOf(image.object()), std::min(r.size().x, r.size().y) * 0.5f);
        const GLuint white = resources_.whiteTexture();
        painter_.rect(r.min, Vec2(r.max.x, r.min.y + w), Vec2(0.0f), Vec2(1.0f), color, white);
        painter_.rect(Vec2(r.min.x, r.max.y - w), r.max, Vec2(0.0f), Vec2(1.0f), color, white);
        painter_.rect(Vec2(r.min.x, r.min.y + w), Vec2(r.min.x + w, r.max.y - w), Vec2(0.0f), Vec2(1.0f), color, white);
        painter_.rect(Vec2(r.max.x - w, r.min.y + w), Vec2(r.max.x, r.max.y - w), Vec2(0.0f), Vec2(1.0f), color, white);
        return;
    }
    if (image.rotation != 0.0f) {
        const float a = image.rotation * kDegToRad;
        const Vec2 c = r.center(), half = r.size() * 0.5f;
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
    frame(9.0f, 3.0f, Vec4(0.08f, 0.08f, 0.1f, 0.85f));
    frame(6.0f, 5.0f, Vec4(1.0f, 0.84f, 0.12f, 1.0f));
}

void CanvasPainter::drawText(const Text& text) {
    if (text.text.empty()) return;
    const float scale = canvasScaleOf(text.object());
    const FontAtlas* f = font(text.fontPath(), static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    if (!f) return;
    drawString(text.text, *f, screenRectOf(text.object()), alignmentOf(text.alignment), false, text.drawColor());
}

void CanvasPainter::drawString(const std::string& text, const FontAtlas& f, const UiRect& rect, int alignment,
                               bool fromTop, const Vec4& color) {
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float lineHeight = std::round(f.lineHeight());
    const float block = f.ascent() - f.descent() + lineHeight * static_cast<float>(lines - 1);
    const float top = fromTop ? rect.max.y : rect.center().y + block * 0.5f;
    float baseline = std::round(top - f.ascent());
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + begin, end - begin);
        const float w = f.measure(line);
        float x = alignment < 0 ? rect.min.x : alignment > 0 ? rect.max.x - w : rect.center().x - w * 0.5f;
        Vec2 pen(std::round(x), baseline);
        f.layout(line, pen, [&](const GlyphQuad& q) { painter_.rect(q.min, q.max, q.uvMin, q.uvMax, color, f.texture(), true); });
        baseline -= lineHeight;
        begin = end + 1;
    }
}

} // namespace engine

#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
// Latin-1 and Latin Extended-A (the languages the game is translated into, and the accents of
// its pseudo-locale), the general punctuation (dashes, quotation marks, the ellipsis, the narrow
// no-break space), then the arrows and shapes that buttons like to show (DejaVu has them all):
// the four arrows, the two double-headed ones and the four slanting ones, and the squares,
// triangles (◀ ▶) and circles (●) that open the geometric shapes. Every glyph costs atlas room
// at every size the canvases ask for.
struct GlyphRange { unsigned first, count; };
constexpr GlyphRange kRanges[] = {{32, 224}, {0x100, 0x80}, {0x2010, 0x30}, {0x2190, 0x0A}, {0x25A0, 0x30}};
constexpr int kRangeCount = int(std::size(kRanges));
}

FontAtlas::FontAtlas(std::shared_ptr<const std::vector<unsigned char>> ttf, int pixelSize)
    : ttf_(std::move(ttf)), pixelSize_(pixelSize) {
    stbtt_fontinfo info;
    if (!ttf_ || !stbtt_InitFont(&info, ttf_->data(), stbtt_GetFontOffsetForIndex(ttf_->data(), 0))) return;
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent_ = static_cast<float>(a) * scale;
    descent_ = static_cast<float>(d) * scale;
    lineGap_ = static_cast<float>(g) * scale;

    size_t total = 0;
    for (const GlyphRange& r : kRanges) total += r.count;
    chars_.resize(total);
    stbtt_pack_range ranges[kRangeCount];
    size_t offset = 0;
    for (int i = 0; i < kRangeCount; ++i) {
        ranges[i] = {};
        ranges[i].font_size = static_cast<float>(pixelSize);
        ranges[i].first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        ranges[i].num_chars = static_cast<int>(kRanges[i].count);
        ranges[i].chardata_for_range = chars_.data() + offset;
        offset += kRanges[i].count;
    }
    // Grow the atlas until every glyph fits.
    std::vector<unsigned char> bitmap;
    for (atlasSize_ = 256; atlasSize_ <= 4096; atlasSize_ *= 2) {
        bitmap.assign(static_cast<size_t>(atlasSize_) * static_cast<size_t>(atlasSize_), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), atlasSize_, atlasSize_, 0, 1, nullptr)) return;
        stbtt_PackSetOversampling(&pc, pixelSize < 40 ? 2 : 1, 1);
        const int ok = stbtt_PackFontRanges(&pc, ttf_->data(), 0, ranges, kRangeCount);
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    if (atlasSize_ > 4096) return;
    // The packer fills rows from the top: the texture keeps only the rows it used (the square
    // it grew into is up to four times as much, and the driver keeps every byte of it).
    atlasHeight_ = 1;
    for (const stbtt_packedchar& c : chars_) atlasHeight_ = std::max(atlasHeight_, static_cast<int>(c.y1) + 1);
    atlasHeight_ = std::min(atlasHeight_, atlasSize_);
    bitmap.resize(static_cast<size_t>(atlasSize_) * static_cast<size_t>(atlasHeight_));
    bitmap.shrink_to_fit();
    bitmap_ = std::move(bitmap);
    packed_ = true;
}

FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

GLuint FontAtlas::texture() const {
    if (texture_ || !packed_) return texture_;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasHeight_, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<unsigned char>().swap(bitmap_);
    return texture_;
}

bool FontAtlas::covers(unsigned cp) {
    for (const GlyphRange& r : kRanges)
        if (cp >= r.first && cp < r.first + r.count) return true;
    return false;
}

unsigned FontAtlas::nextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return '?';
    }
    unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned cc = byte(i + static_cast<size_t>(k));
        if ((cc >> 6) != 2) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool FontAtlas::glyph(unsigned cp, float& x, float baseline, GlyphQuad& q) const {
    if (!ok()) return false;
    int index = -1;
    size_t offset = 0;
    for (const GlyphRange& r : kRanges) {
        if (cp >= r.first && cp < r.first + r.count) index = static_cast<int>(offset + (cp - r.first));
        offset += r.count;
    }
    if (index < 0) index = '?' - 32;
    stbtt_aligned_quad aq;
    float y = 0.0f;
    stbtt_GetPackedQuad(chars_.data(), atlasSize_, atlasHeight_, index, &x, &y, &aq, 0);
    if (aq.x1 <= aq.x0) return false; // a space
    // stb lays out with y down from the baseline; the screen has y up.
    q.min = Vec2(aq.x0, baseline - aq.y1);
    q.max = Vec2(aq.x1, baseline - aq.y0);
    q.uvMin = Vec2(aq.s0, aq.t1);
    q.uvMax = Vec2(aq.s1, aq.t0);
    return true;
}

float FontAtlas::measure(std::string_view utf8) const {
    Vec2 pen(0.0f);
    float right = 0.0f;
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned cp = nextCodePoint(utf8, i);
        GlyphQuad q;
        glyph(cp, pen.x, 0.0f, q);
        right = pen.x;
    }
    return right;
}

} // namespace engine

#pragma once
// A TrueType font baked at one pixel size into a glyph atlas (Latin-1, Latin Extended-A, the
// general punctuation, arrows and geometric shapes), with the metrics to lay out a line of text.
// Glyph coverage is kept in the red channel of an R8 texture, made when it is first drawn, so the
// metrics serve without a GL context too.
#include <memory>
#include <string_view>
#include <vector>

#include <stb_truetype.h>

#include "engine/core/Math.h"
#include "engine/render/Gl.h"

namespace engine {

struct GlyphQuad {
    Vec2 min, max;     // pixels, origin bottom left
    Vec2 uvMin, uvMax;
};

class FontAtlas {
public:
    // `ttf` must stay alive as long as the atlas.
    FontAtlas(std::shared_ptr<const std::vector<unsigned char>> ttf, int pixelSize);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool ok() const { return packed_; }
    int pixelSize() const { return pixelSize_; }
    // Needs the GL context current; uploads the atlas the first time.
    GLuint texture() const;
    size_t textureBytes() const { return static_cast<size_t>(atlasSize_) * static_cast<size_t>(atlasHeight_); }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; } // negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    float measure(std::string_view utf8) const;
    // Glyphs of a line whose baseline starts at `pen` (pixels, origin bottom left); moves the pen on.
    template <class Emit>
    void layout(std::string_view utf8, Vec2& pen, Emit&& emit) const;

    // The next code point of UTF-8 text; malformed bytes read as '?'.
    static unsigned nextCodePoint(std::string_view text, size_t& i);
    // Whether a code point is among the atlas's ranges (any other is drawn as '?').
    static bool covers(unsigned codePoint);

private:
    bool glyph(unsigned cp, float& x, float baseline, GlyphQuad& q) const;

    std::shared_ptr<const std::vector<unsigned char>> ttf_;
    int pixelSize_;
    int atlasSize_ = 0;   // width, and the square the glyphs were packed in
    int atlasHeight_ = 0; // rows kept: as many as the glyphs took
    std::vector<stbtt_packedchar> chars_;
    bool packed_ = false;
    mutable std::vector<unsigned char> bitmap_; // until it is uploaded
    mutable GLuint texture_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

template <class Emit>
void FontAtlas::layout(std::string_view utf8, Vec2& pen, Emit&& emit) const {
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned cp = nextCodePoint(utf8, i);
        GlyphQuad q;
        if (glyph(cp, pen.x, pen.y, q)) emit(q);
    }
}

} // namespace engine

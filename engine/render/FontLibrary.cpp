/*
 * Finds font files, bakes them at the sizes asked for and shrinks a label's font until its widest
 * line fits. fitText asks font() for one size after another; font() goes through entry(), which
 * reads a file at its first use and keeps it in fonts_. Files and atlases stay there as long as
 * the library lives, so the atlas pointers handed out hold for that long too.
 */
#include "engine/render/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/ContentStore.h"

namespace engine {

namespace {

// Fonts not shipped in the content come from the system's DejaVu package.
const char* const kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

// An empty text counts as one empty line, of width 0.
float widestLine(const FontAtlas& f, std::string_view text) {
    float widest = 0.0f;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, f.measure(text.substr(begin, end - begin)));
        begin = end + 1;
    }
    return widest;
}

} // namespace

FontLibrary::FontFile& FontLibrary::entry(std::string_view path) {
    auto file = fonts_.find(path);
    if (file == fonts_.end()) {
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        if (auto b = content_.bytes(path)) {
            bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*b));
        } else {
            std::ifstream in(kSystemFonts + std::filesystem::path(path).filename().string(), std::ios::binary);
            if (in) bytes = std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // A file that could not be read is entered too, with null bytes, so neither place is
        // searched again; font() then gives nullptr for it, as an atlas without bytes is not ok.
        file = fonts_.emplace(std::string(path), FontFile{bytes, {}}).first;
    }
    return file->second;
}

std::shared_ptr<const std::vector<unsigned char>> FontLibrary::file(std::string_view path) { return entry(path).bytes; }

const FontAtlas* FontLibrary::font(std::string_view path, int pixelSize) {
    // Clamped before the lookup, so that a request for 2 and one for 4 share an atlas.
    pixelSize = std::clamp(pixelSize, 4, 256);
    FontFile& file = entry(path);
    auto it = file.sizes.find(pixelSize);
    if (it == file.sizes.end()) it = file.sizes.emplace(pixelSize, std::make_unique<FontAtlas>(file.bytes, pixelSize)).first;
    return it->second->ok() ? it->second.get() : nullptr;
}

float textRoom(const UiRect& rect) {
    const Vec2 size = rect.size();
    return std::max(0.0f, size.x - 2.0f * std::min(8.0f, 0.1f * size.y));
}

TextFit fitText(FontLibrary& fonts, std::string_view text, std::string_view fontPath, int pixelSize, float rectWidth) {
    TextFit fit;
    fit.font = fonts.font(fontPath, pixelSize);
    if (!fit.font) return fit;
    fit.width = widestLine(*fit.font, text);
    if (fit.width > rectWidth && rectWidth > 0.0f) {
        // Glyphs scale about in step with the size; the first guess is nearly always the one.
        const int smallest = std::max(4, static_cast<int>(std::ceil(static_cast<float>(pixelSize) * minimumShrink)));
        // Text at 20 px that is 250 wide starts, for a width of 200, at floor(20 * 200 / 250) = 16
        // and goes down a pixel at a time, to 14 at the lowest. The last size tried stays in fit
        // even when it is still too wide.
        int size = std::min(pixelSize - 1, static_cast<int>(std::floor(static_cast<float>(pixelSize) * rectWidth / fit.width)));
        for (size = std::max(size, smallest); size >= smallest; --size) {
            const FontAtlas* f = fonts.font(fontPath, size);
            if (!f) break;
            fit.font = f;
            fit.width = widestLine(*f, text);
            if (fit.width <= rectWidth) break;
        }
    }
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const FontAtlas& f = *fit.font;
    fit.height = f.ascent() - f.descent() + std::round(f.lineHeight()) * static_cast<float>(lines - 1);
    fit.fitsWidth = fit.width <= rectWidth;
    return fit;
}

} // namespace engine

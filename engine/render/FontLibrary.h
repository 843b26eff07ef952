#pragma once
// The fonts of the interface: each file read once (from the content, else the system's DejaVu
// package) and baked at every pixel size asked for. It needs no GL context until an atlas is
// drawn, so layouts can be measured headless.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ContentStore;

class FontLibrary {
public:
    explicit FontLibrary(const ContentStore& content) : content_(content) {}

    // The font of a content path at a pixel size; nullptr when the file cannot be read.
    const FontAtlas* font(std::string_view path, int pixelSize);
    // The file itself; nullptr when it cannot be read.
    std::shared_ptr<const std::vector<unsigned char>> file(std::string_view path);

private:
    struct FontFile {
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        std::map<int, std::unique_ptr<FontAtlas>> sizes;
    };
    FontFile& entry(std::string_view path);

    const ContentStore& content_;
    // Looked up by path view and size every frame, so no key is ever built to find one.
    std::map<std::string, FontFile, std::less<>> fonts_;
};

// How a label's text is drawn in its rectangle: at its own size, or smaller (down to
// `minimumShrink` of it) when a line would be wider than the rectangle. A translation or a
// long key name then still reads whole; English labels that fit keep their size.
struct TextFit {
    const FontAtlas* font = nullptr;
    float width = 0.0f;  // the widest line, pixels
    float height = 0.0f; // from the first line's ascent to the last line's descent
    bool fitsWidth = false;
};
inline constexpr float minimumShrink = 0.7f;
// The width a line may take in a rectangle: a small margin is kept at either end, so that no
// letter touches a button's rounded edge.
float textRoom(const UiRect& rect);
TextFit fitText(FontLibrary& fonts, std::string_view text, std::string_view fontPath, int pixelSize, float rectWidth);

} // namespace engine

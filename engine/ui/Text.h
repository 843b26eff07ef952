#pragma once
// A text label of the canvas, drawn in a TrueType font. `text` is the English text, as the
// content and the code write it; the label shows it in the player's language.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; } // labels never swallow a press meant for what lies under them
    std::string text;
    int fontSize = 24; // canvas units
    std::string alignment = "center"; // left, center, right
    // A content path ("Fonts/DejaVuSans-Bold.ttf"); empty takes the game's default font.
    std::string font;

    // False for a label whose text the code builds (numbers, or texts it has translated
    // itself): the extractor leaves its placeholder out and the label shows it as it stands.
    bool translate = true;

    // A dark edge round the letters keeps a faded label readable over bright ground as well
    // as dark: drawn in this colour (its alpha under the label's own), none while transparent.
    Vec4 outline{0.0f, 0.0f, 0.0f, 0.0f};

    static constexpr const char* defaultFont = "Fonts/DejaVuSans.ttf";
    const std::string& fontPath() const;
    // What the player reads: the translation of `text` in the current language.
    std::string_view shown() const;

private:
    // The last translation looked up, until the text or the language changes.
    mutable struct {
        unsigned generation = ~0u;
        size_t hash = 0;
        const char* translated = nullptr; // nullptr: the text shows as it stands
    } shown_;
};

} // namespace engine

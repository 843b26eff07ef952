#pragma once
// A text label of the canvas, drawn in a TrueType font.
#include <string>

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

    static constexpr const char* defaultFont = "Fonts/DejaVuSans.ttf";
    const std::string& fontPath() const;
};

} // namespace engine

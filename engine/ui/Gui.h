#pragma once
// The immediate-mode GUI pass: behaviours place labels (colour, font size, rectangle in
// screen pixels, origin top left) and the renderer draws them over everything else.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GuiLabel {
    float x, y, width, height; // pixels, origin top left
    std::string text;
    Vec4 color;
    int fontSize;
};

class Gui {
public:
    void begin(int screenWidth, int screenHeight) {
        labels_.clear();
        width_ = screenWidth;
        height_ = screenHeight;
        color_ = Vec4(1.0f);
    }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setColor(const Vec4& c) { color_ = c; }
    void label(float x, float y, float w, float h, std::string_view text, int fontSize) {
        labels_.push_back({x, y, w, h, std::string(text), color_, fontSize});
    }
    const std::vector<GuiLabel>& labels() const { return labels_; }

private:
    std::vector<GuiLabel> labels_;
    Vec4 color_{1.0f};
    int width_ = 0, height_ = 0;
};

} // namespace engine

#pragma once
// A text label of the canvas.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string alignment = "center"; // left, center, right
};

} // namespace engine

#pragma once
// What a canvas element draws: a tinted image or a text label. Graphics are also what the
// interface ray cast finds under the pointer, when they are ray cast targets.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

class Graphic : public Component {
public:
    ~Graphic() override = 0;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // The colour to draw with: the own colour under the tint of a button on the same object.
    Vec4 drawColor() const;
};

} // namespace engine

#pragma once
// A rectangle of the canvas: a sprite (a texture by content path) or a plain colour, drawn
// whole, as a frame, turned, or filled part-way round a circle for dials and timers.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
// Where a radial fill starts: the bottom, right, top or left of the rectangle.
enum class FillOrigin { Bottom, Right, Top, Left };

class Image : public Graphic {
public:
    std::string sprite; // "Textures/button.png"; empty draws the colour alone
    ImageType type = ImageType::Simple;
    // Filled images sweep 360 degrees round the centre.
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Turned counter-clockwise by this many degrees about the rectangle's centre (a pointer
    // that swings round a dial); the rectangle the ray cast sees does not turn.
    float rotation = 0.0f;
    // false draws only a frame `outlineWidth` canvas units wide along the rectangle's edges.
    bool fillCenter = true;
    float outlineWidth = 3.0f;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine

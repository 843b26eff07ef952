#pragma once
// A rectangle of the canvas: a sprite (a texture by content path) or a plain colour, drawn
// whole, or filled part-way round a circle for dials and timers.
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

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine

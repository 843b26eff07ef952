#pragma once
// The shape of a radially filled image: a fan from the rectangle's centre, swept from the
// fill origin by fillAmount x 360 degrees, through the rectangle's corners inside the sweep
// (between corners the edge is straight, so the fan is exact).
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Writes the centre, then the points along the edge in sweep order; returns how many
// points (0 when nothing shows). `points` needs room for 7.
int radialFillFan(const UiRect& rect, float fillAmount, FillOrigin origin, bool clockwise, Vec2* points);

} // namespace engine

#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::abs(slip);
    float value;
    if (extremumSlip <= 0.0f || s >= asymptoteSlip) {
        value = s >= asymptoteSlip ? asymptoteValue : extremumValue;
    } else if (s <= extremumSlip) {
        // Smooth rise with a zero slope at the extremum.
        const float u = s / extremumSlip;
        value = extremumValue * u * (2.0f - u);
    } else {
        // Smoothstep fall from the extremum to the asymptote.
        const float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
    }
    return std::max(0.0f, value * stiffness);
}

} // namespace engine

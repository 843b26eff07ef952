#pragma once
// Tyre grip against slip. Slip is measured as a sliding speed in m/s; the curve's value
// multiplies the wheel's load to give the tyre force. It rises smoothly from 0 to the
// extremum, falls to the asymptote, and stays there.
namespace engine {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f; // multiplies the whole curve

    // Grip factor at a slip speed (either sign; the result is never negative).
    float evaluate(float slip) const;
};

} // namespace engine

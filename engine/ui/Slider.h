#pragma once
// A slider of the canvas: a value kept inside its range.
#include "engine/core/Component.h"

namespace engine {

class Slider : public Component {
public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    bool wholeNumbers() const { return whole_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);
    void setValue(float v);
    // 0..1 along the range.
    float normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

private:
    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool whole_ = false;
};

} // namespace engine

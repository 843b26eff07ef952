#pragma once
// A slider of the canvas: a value kept inside its range, shown by a fill bar and a handle
// that stretch along the slider from left to right. A press or drag on an interactable
// slider moves the value to the pointer.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class RectTransform;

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
    void setNormalizedValue(float t);

    bool interactable = true;
    // The bar whose right edge follows the value, and the knob that sits at it.
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;

    // The pointer at screen x over the slider's own rectangle.
    void dragTo(float screenX);

private:
    void onAwake() override { updateVisuals(); }
    void updateVisuals();
    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool whole_ = false;
};

} // namespace engine

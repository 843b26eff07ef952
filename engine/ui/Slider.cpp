/*
 * Changes to the range, the rounding or the value all end in setValue, which rounds, clamps and
 * then moves the fill and the handle through their anchors. A drag becomes a share of the slider's
 * screen rectangle and takes the same path.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(Slider, "Slider") {
    t.property("minValue", &Slider::setMinValue)
        .property("maxValue", &Slider::setMaxValue)
        .property("wholeNumbers", &Slider::setWholeNumbers)
        .property("value", &Slider::setValue)
        .field(ENGINE_MEMBER(interactable))
        .field(ENGINE_MEMBER(fillRect))
        .field(ENGINE_MEMBER(handleRect));
    t.op("SetValue", &Slider::setValue);
}

void Slider::setMinValue(float v) { min_ = v; setValue(value_); }
void Slider::setMaxValue(float v) { max_ = v; setValue(value_); }
void Slider::setWholeNumbers(bool on) { whole_ = on; setValue(value_); }

void Slider::setValue(float v) {
    if (whole_) v = std::round(v);
    // The ends are sorted because std::clamp needs low before high, and setting one end at a time
    // can cross them: a minimum of 5 with the maximum still 1 clamps to 1..5.
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    updateVisuals();
}

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::dragTo(float screenX) {
    if (!interactable) return;
    const UiRect r = screenRectOf(object());
    if (r.size().x <= 0.0f) return;
    setNormalizedValue((screenX - r.min.x) / r.size().x);
}

void Slider::updateVisuals() {
    const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0.0f;
        f->anchorMax.x = t;
    }
    // With both anchors at one point the handle keeps its own width.
    if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

} // namespace engine

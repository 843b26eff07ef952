#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Slider, "Slider") {
    t.property("minValue", &Slider::setMinValue)
        .property("maxValue", &Slider::setMaxValue)
        .property("wholeNumbers", &Slider::setWholeNumbers)
        .property("value", &Slider::setValue);
    t.op("SetValue", &Slider::setValue);
}

void Slider::setMinValue(float v) { min_ = v; setValue(value_); }
void Slider::setMaxValue(float v) { max_ = v; setValue(value_); }
void Slider::setWholeNumbers(bool on) { whole_ = on; setValue(value_); }

void Slider::setValue(float v) {
    if (whole_) v = std::round(v);
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

} // namespace engine

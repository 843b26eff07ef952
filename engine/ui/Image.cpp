#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiEnums.h"

namespace engine {

ENGINE_REGISTER(Image, "Image") {
    t.base<Graphic>();
    t.field(ENGINE_MEMBER(sprite))
        // "type" names the component itself in content files.
        .field("imageType", &Image::type)
        .field(ENGINE_MEMBER(fillOrigin))
        .field(ENGINE_MEMBER(fillClockwise))
        .field(ENGINE_MEMBER(preserveAspect))
        .field(ENGINE_MEMBER(rotation))
        .field(ENGINE_MEMBER(fillCenter))
        .field(ENGINE_MEMBER(outlineWidth))
        .property("fillAmount", &Image::setFillAmount);
}

void Image::setFillAmount(float amount) {
    // NaN from a division by zero upstream shows as empty rather than poisoning the mesh.
    fillAmount_ = amount == amount ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

} // namespace engine

/*
 * Registers the fields that graphics share and works out the tinted colour on request, leaving the
 * stored one unchanged.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace engine {

ENGINE_REGISTER(Graphic, "Graphic") {
    t.field(ENGINE_MEMBER(color)).field(ENGINE_MEMBER(raycastTarget));
}

// Pure virtual, yet derived destructors still call it, so it needs a body.
Graphic::~Graphic() = default;

Vec4 Graphic::drawColor() const {
    const Button* b = object().getComponent<Button>();
    return b ? color * b->tint() : color;
}

} // namespace engine

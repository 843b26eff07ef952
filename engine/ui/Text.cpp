#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Text, "Text") {
    t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color).field("alignment", &Text::alignment);
}

} // namespace engine

#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Text, "Text") {
    t.base<Graphic>();
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("font", &Text::font);
}

const std::string& Text::fontPath() const {
    static const std::string fallback = defaultFont;
    return font.empty() ? fallback : font;
}

} // namespace engine

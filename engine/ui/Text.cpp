/*
 * Picks the string and the font a label is drawn with, remembering the last translation by
 * language generation and text hash so that an unchanged label skips the lookup.
 */
#include "engine/ui/Text.h"

#include <functional>

#include "engine/core/Translation.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Text, "Text") {
    t.base<Graphic>();
    t.field(ENGINE_MEMBER(text))
        .field(ENGINE_MEMBER(fontSize))
        .field(ENGINE_MEMBER(alignment))
        .field(ENGINE_MEMBER(font))
        .field(ENGINE_MEMBER(translate))
        .field(ENGINE_MEMBER(outline));
}

std::string_view Text::shown() const {
    if (!translate || text.empty() || language::current() == language::source) return text;
    const unsigned generation = language::generation();
    const size_t hash = std::hash<std::string>{}(text);
    if (shown_.generation != generation || shown_.hash != hash) {
        const char* t = tr(text.c_str());
        // When tr returns the very pointer it was given, null is stored instead, because a pointer
        // into text could dangle once text is changed.
        shown_ = {generation, hash, t == text.c_str() ? nullptr : t};
    }
    return shown_.translated ? std::string_view(shown_.translated) : std::string_view(text);
}

const std::string& Text::fontPath() const {
    static const std::string fallback = defaultFont;
    return font.empty() ? fallback : font;
}

} // namespace engine

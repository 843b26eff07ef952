/*
 * Looks up one address by its key in a JSON content file and hands it back only when it is a
 * string with a web scheme at its front; every other outcome returns an empty string.
 */
#include "game/menus/StoreLinks.h"

#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"

namespace game {

std::string StoreLinks::address(engine::ContentStore& content, const char* key, std::string& problem) {
    const std::string where = std::string(file) + ": field \"" + key + "\": ";
    const auto doc = content.json(file, problem, std::string(file) + ": missing");
    if (!doc) return {};
    // The order of these tests matters: the value is indexed only once the root is known to be an
    // object that has the key.
    if (!doc->is_object() || !doc->contains(key) || !(*doc)[key].is_string()) {
        problem = where + "expected a text";
        return {};
    }
    std::string value = (*doc)[key].get<std::string>();
    // Only web addresses: a mod's file could otherwise have the browser open anything.
    if (value.rfind("https://", 0) != 0 && value.rfind("http://", 0) != 0) {
        problem = where + "expected an address starting with https://";
        return {};
    }
    return value;
}

} // namespace game

/*
 * Turns the content store's JSON document into checked settings or a single error text. A small
 * table pairs each field with its destination and its form test, and the loop stops at the first
 * field that fails, so `problem` reports one fault at a time.
 */
#include "game/ads/AdSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"

namespace game {

namespace {
// Upper case is refused: "5e1f9a3c" passes, "5E1F9A3C" does not.
bool isKey(const std::string& s) {
    return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); });
}
bool isUserId(const std::string& s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}
} // namespace

std::optional<AdSettings> AdSettings::read(engine::ContentStore& content, std::string& problem) {
    const auto doc = content.json(file, problem, std::string(file) + ": missing");
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        problem = std::string(file) + ": expected an object {\"appKey\": ..., \"userId\": ...}";
        return std::nullopt;
    }
    AdSettings s;
    struct Field { const char* name; std::string* value; bool (*valid)(const std::string&); const char* form; };
    // The rows point into `s`, so it must be declared before them.
    const Field fields[] = {{"appKey", &s.appKey, isKey, "8 lowercase hexadecimal digits"},
                            {"userId", &s.userId, isUserId, "a text of letters and digits (1 to 64)"}};
    for (const Field& f : fields) {
        const auto it = doc->find(f.name);
        // The order matters: `it` can't be read at end(), and get<std::string>() throws on a value
        // of another type.
        if (it == doc->end() || !it->is_string() || !f.valid(it->get<std::string>())) {
            problem = std::string(file) + ": field \"" + f.name + "\": expected " + f.form;
            return std::nullopt;
        }
        *f.value = it->get<std::string>();
    }
    return s;
}

} // namespace game

/*
 * Reaches the shared constants by name, with values given as text. The field list expands into a
 * table pairing each name with a typed pointer to the live static, and std::visit selects the
 * parser or JSON form for that type. Setting a field and asking whether it can be set share one
 * lookup and parse, so both accept the same input.
 */
#include "game/state/ConstantsFields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "game/state/Constants.h"

namespace game {

const std::vector<ConstantsField>& constantsFields() {
#define GAME_CONSTANTS_BY_NAME(type, name, launch) {#name, &Constants::name},
    // Built on the first call and shared afterwards; the entries point at the statics, so they
    // show current values.
    static const std::vector<ConstantsField> fields = {GAME_CONSTANTS_FIELDS(GAME_CONSTANTS_BY_NAME)};
#undef GAME_CONSTANTS_BY_NAME
    return fields;
}

nlohmann::json constantsToJson() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& f : constantsFields()) {
        std::visit([&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, engine::Vec3>)
                out[f.name] = {p->x, p->y, p->z};
            else
                out[f.name] = *p;
        }, f.value);
    }
    return out;
}

namespace {

bool parseFloat(std::string_view s, float& out) {
    // strtof needs a terminating null, which a string_view does not promise.
    const std::string str(s);
    char* end = nullptr;
    out = std::strtof(str.c_str(), &end);
    // The whole text must be used and the result finite, so "1.5x", "nan" and an empty string are
    // refused.
    return !str.empty() && end == str.c_str() + str.size() && std::isfinite(out);
}

// Reads `value` as a T; false, leaving `out` as it was, when it cannot be one.
bool parseValue(std::string_view value, bool& out) {
    if (value == "true" || value == "True" || value == "1") { out = true; return true; }
    if (value == "false" || value == "False" || value == "0") { out = false; return true; }
    return false;
}

bool parseValue(std::string_view value, int& out) {
    int v = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    // Text left over after the number, as in "12.0", or a value too large for int is refused with
    // out unchanged.
    if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return false;
    out = v;
    return true;
}

bool parseValue(std::string_view value, float& out) {
    float v = 0.0f;
    if (!parseFloat(value, v)) return false;
    out = v;
    return true;
}

bool parseValue(std::string_view value, std::string& out) {
    out = std::string(value);
    return true;
}

bool parseValue(std::string_view value, engine::Vec3& out) {
    float xyz[3];
    std::string_view rest = value;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = rest.find(',');
        // A comma must follow the first two parts and not the third: "1,2" fails at the second
        // part and "1,2,3,4" at the third.
        if ((comma == std::string_view::npos) != (i == 2)) return false;
        if (!parseFloat(rest.substr(0, comma), xyz[i])) return false;
        rest = i < 2 ? rest.substr(comma + 1) : std::string_view{};
    }
    out = engine::Vec3(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool parseValue(std::string_view, std::vector<float>&) {
    return false; // the level times are the ride manager's to install
}

// Finds the field and reads the value as its type, writing it only when `write` is set.
bool readConstantsField(std::string_view name, std::string_view value, std::string& error, bool write) {
    for (const auto& f : constantsFields()) {
        if (name != f.name) continue;
        const bool ok = std::visit([&](auto* p) {
            // Parsing goes into a copy, so a refused value or a mere check leaves the live field
            // untouched.
            auto v = *p;
            if (!parseValue(value, v)) return false;
            if (write) *p = std::move(v);
            return true;
        }, f.value);
        if (!ok) error = "Constants." + std::string(name) + " cannot take the value \"" + std::string(value) + "\"";
        return ok;
    }
    error = "Constants has no field \"" + std::string(name) + "\"";
    return false;
}

} // namespace

bool setConstantsField(std::string_view name, std::string_view value, std::string& error) {
    return readConstantsField(name, value, error, true);
}

bool canSetConstantsField(std::string_view name, std::string_view value, std::string& error) {
    return readConstantsField(name, value, error, false);
}

} // namespace game

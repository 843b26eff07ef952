#pragma once
// Numbers from content files fit the field they land in: a float field takes finite numbers
// within a float's range, a whole-number field only whole numbers its type can hold.
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

inline bool isFloatNumber(const nlohmann::json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

template <class T>
bool isWholeNumberOf(const nlohmann::json& j) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    const std::int64_t n = j.get<std::int64_t>();
    return n >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
           (n < 0 || static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
}

} // namespace engine

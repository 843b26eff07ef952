/*
 * Checks number text against a plain decimal pattern before the C library converts it, since
 * strtoll and strtod would also take leading spaces and strtod hex or "inf"; a refusal is an empty
 * optional.
 */
#include "Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace app {

bool looksWhole(const std::string& text) {
    static const std::regex whole(R"([+-]?[0-9]+)");
    return std::regex_match(text, whole);
}

bool looksDecimal(const std::string& text) {
    static const std::regex decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    return std::regex_match(text, decimal);
}

std::optional<long long> parseWhole(const std::string& text, long long lo, long long hi) {
    if (!looksWhole(text)) return std::nullopt;
    // strtoll signals overflow through errno, and a stale ERANGE would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size() || n < lo || n > hi) return std::nullopt;
    return n;
}

std::optional<double> parseDecimal(const std::string& text, double lo, double hi) {
    if (!looksDecimal(text)) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // "1e999" fits the pattern but converts to infinity, refused here.
    if (end != text.c_str() + text.size() || !std::isfinite(d) || d < lo || d > hi) return std::nullopt;
    return d;
}

} // namespace app

#include "engine/core/TextFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::fmt {

std::string general(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Single precision, as the game's values are: seven significant digits.
    const float f = static_cast<float>(value);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(f));
    std::string s = buf;
    // %G keeps trailing zeros of the mantissa out already; tidy an exponent to "E+XX".
    const size_t e = s.find('E');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        const char sign = exp[0];
        std::string digits = exp.substr(1);
        while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
        s = mant + "E" + sign + digits;
    }
    if (s == "-0") s = "0";
    return s;
}

std::string boolean(bool value) { return value ? "True" : "False"; }

std::string twoDigits(int value) {
    char buf[16];
    if (value < 0)
        std::snprintf(buf, sizeof buf, "-%02d", -value);
    else
        std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

std::string whole(double value) {
    const double r = std::round(value);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", r == 0.0 ? 0.0 : r);
    return buf;
}

} // namespace engine::fmt

#pragma once
// Numbers typed on the command line and in scripts: read whole, finite and in range, or
// refused. Plain decimal only ("12", "-0.5", "2e3"): no hex, no "inf" or "nan".
#include <optional>
#include <string>

namespace app {

// A whole number such as "-12" that fits [lo, hi].
std::optional<long long> parseWhole(const std::string& text, long long lo, long long hi);
// A decimal number such as "0.25" or "2e3", finite and within [lo, hi].
std::optional<double> parseDecimal(const std::string& text, double lo, double hi);
// True for text that reads as a whole number, false for one with a point or an exponent.
bool looksWhole(const std::string& text);
bool looksDecimal(const std::string& text);

} // namespace app

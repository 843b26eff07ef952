#pragma once
// The text formats of the debug log and the labels.
#include <string>

namespace engine::fmt {

// Up to seven significant digits, no trailing zeros: 0.8992806, 100, 1.5.
std::string general(double value);
// "True" / "False".
std::string boolean(bool value);
// "{0:00}": a whole number with at least two digits, such as "01" or "-05".
std::string twoDigits(int value);
// "{0:0.}": rounded to a whole number (halves away from zero), no decimals.
std::string whole(double value);

} // namespace engine::fmt

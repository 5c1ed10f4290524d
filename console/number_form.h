// The number display form: sixteen significant digits of the stored single value.
#pragma once

#include <string>

namespace rangestudy {

inline constexpr int significantDigits = 16;

// The display form of a finite value (sign position, digits, trailing blank).
// A value that is not finite has no display form: the result is empty.
std::string formatNumber(float value);

}  // namespace rangestudy

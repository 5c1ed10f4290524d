// The number display form: sixteen significant digits of the stored single value.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace rangestudy {

inline constexpr int significantDigits = 16;

// The display form of a finite value: the sign position ("-" or a blank), sixteen
// significant digits of the stored value with trailing zeros dropped, and one trailing
// blank. Fixed notation from 0.1 up to below 10^16, with no zero before the point;
// exponent notation with "E", a sign and three digits otherwise. At most 19 characters
// in fixed notation, 24 in exponent notation.
//   0, -0 -> " 0 "        1 -> " 1 "           -2.5 -> "-2.5 "      0.5 -> " .5 "
//   0.35F -> " .3499999940395355 "   (the stored value 0.349999994039535522...)
//   12.3F -> " 12.30000019073486 "   123456789 -> " 123456792 " (as stored)
//   0.0625 -> " 6.25E-002 "          0.05F -> " 5.000000074505806E-002 "
//   1e16F -> " 1.000000027256422E+016 "
// A value that is not finite has no display form: the result is empty (infinity, NaN).
std::string formatNumber(float value);

// The longest display form: the sign position, sixteen digits and the point, "E", the
// exponent's sign and three digits, and the trailing blank.
inline constexpr std::size_t longestNumberForm = 24;

// The display form written into a buffer, as formatNumber gives it, without a string:
// its length, 0 for a value that is not finite.
std::size_t writeNumberForm(float value, std::array<char, longestNumberForm>& form);

}  // namespace rangestudy

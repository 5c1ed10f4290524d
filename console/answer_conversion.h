// How a typed answer line becomes a number or a text.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace rangestudy {

// The number conversion. Leading blanks are skipped; the number ends at the first
// character that does not fit its form, and the rest of the line is ignored.
//   Decimal form:  " 12 " -> 12     "12 34" -> 12    "1,5" -> 1      "1.2.3" -> 1.2
//                  ".5" -> 0.5      "-.5" -> -0.5    "+3" -> 3       "5X" -> 5
//                  "1e3" -> 1000    "1D3" -> 1000    "1E306" -> 1e306
//                  "1e39" -> 1e39 (beyond the single range: the store that follows ends
//                  the run with error 6)
//   Radix form:    "&H1F" -> 31     "&HFFFF" -> -1   "&O17" -> 15    "&17" -> 15
//                  "&B101" -> 5
// It never fails: an answer that is not a number gives 0, with no message.
//   "" -> 0   "abc" -> 0   "5E" -> 0   "5E+" -> 0   "&" -> 0   "&H10000" -> 0 (17 bits)
//   "1234567890123456789" -> 0 (19 mantissa digits; leading and fraction zeros count)
//   "1E400" -> 0 (exponent digits above 324)   "1E307", "123E-308" -> 0 (the power
//   of ten, exponent less fraction digits, outside -306..306)
double parseNumberAnswer(std::string_view line);
// The same conversion, telling a number from what only converts to 0 because it is
// none: "0" and "-0" -> 0; "", "abc", "5E", a 19-digit mantissa, "1E400", "&H" and
// "&H10000" -> nothing. What follows the number is ignored as before ("12 34" -> 12).
// Inline around readNumberOrNaN: GCC builds an optional that a call returns in memory
// and reads it back wider than it wrote it, a stall on every cell of a batch.
inline std::optional<double> readNumberAnswer(std::string_view line);
// The same conversion as a plain double, NaN for what is no number (no answer converts
// to NaN).
double readNumberOrNaN(std::string_view line);
// The same conversion of a text that must be one number and nothing else, with no blanks
// before it, and with `point` ('.' or ',') as the decimal mark: what readNumberOrNaN
// gives for the text with its mark written as a point, or NaN when anything follows the
// number. "0,35" with ',' -> the value of ".35"; " 5", "5 ", "1,000", "1.5" with ',' ->
// NaN.
double readWholeNumberOrNaN(std::string_view text, char point = '.');

inline std::optional<double> readNumberAnswer(std::string_view line) {
  const double value = readNumberOrNaN(line);
  if (std::isnan(value)) return std::nullopt;
  return value;
}
// The text conversion: leading blanks skipped, then a quoted text up to its closing
// quote (or the line's end), or else everything up to the first comma; trailing blanks
// stay. It never fails.
//   "  y" -> "y"   "y " -> "y "   "y,n" -> "y"   "\"a, b\" c" -> "a, b"
//   "\"open" -> "open"   "x\"y\"" -> "x\"y\"" (a quote later in the text is a character)
std::string takeTextAnswer(std::string_view line);
// Exact comparison: same length, same bytes ("y" equals neither "Y" nor "y ").
bool sameText(std::string_view a, std::string_view b);

}  // namespace rangestudy

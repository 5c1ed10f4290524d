// How a typed answer line becomes a number or a text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rangestudy {

// The number conversion: radix forms, the decimal form with its 18-digit rule and
// exponent rules, 0 for anything that is not a number. " 12 " -> 12, "1,5" -> 1,
// "&HFFFF" -> -1, "abc" -> 0, "5E" -> 0.
double parseNumberAnswer(std::string_view line);
// The same conversion, telling a number from what only converts to 0 because it is
// none: "0" and "-0" -> 0; "", "abc", "5E", a 19-digit mantissa, "1E400", "&H" and
// "&H10000" -> nothing. What follows the number is ignored as before ("12 34" -> 12).
std::optional<double> readNumberAnswer(std::string_view line);
// The text conversion: leading blanks skipped, a quoted text, or up to the first comma.
std::string takeTextAnswer(std::string_view line);
// Exact comparison: same length, same bytes.
bool sameText(std::string_view a, std::string_view b);

}  // namespace rangestudy

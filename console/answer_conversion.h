// How a typed answer line becomes a number or a text.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// The number conversion: radix forms, the decimal form with its 18-digit rule and
// exponent rules, 0 for anything that is not a number.
double parseNumberAnswer(std::string_view line);
// The text conversion: leading blanks skipped, a quoted text, or up to the first comma.
std::string takeTextAnswer(std::string_view line);
// Exact comparison: same length, same bytes.
bool sameText(std::string_view a, std::string_view b);

}  // namespace rangestudy

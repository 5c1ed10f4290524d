// How the batch reads a number cell: strictly. A cell is taken only when all of it, less
// the blanks (space and tab) around it, is one number in the dialogue's own syntax; it
// is then the value the dialogue's number conversion gives for that answer, to the bit.
// Anything more in the cell is refused, never read as its first number: a spreadsheet's
// thousands separator or decimal comma must not turn "1,000" into 1.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// The length of the number at the start of the text in the dialogue's syntax, 0 when it
// does not begin with one. The decimal form is a sign, digits with at most one decimal
// mark among them (at least one digit), then E or D, a sign and digits; the radix form
// is "&", H, O, Q or B (or nothing, for octal) and the digits of its base.
//   "100" -> 3   ".35" -> 3   "-2.5" -> 4   "+5" -> 2   "1E3" -> 3   "1D-3" -> 4
//   "&H1F" -> 4  "&O17" -> 4  "&17" -> 3    "&B101" -> 5
//   "1,000" -> 1   "12 dB" -> 2   "0x64" -> 1   "5E" -> 0   "abc" -> 0   "&" -> 0
// With ',' as the decimal mark, "0,35" -> 4 and "1.5" -> 1.
std::size_t numberSyntaxLength(std::string_view text, char decimalMark = '.');

// A number cell read, or the row error that refuses it.
struct CellReading {
  double answer = 0;
  std::string rowError;  // "empty:COLUMN", "not-a-number:COLUMN"; empty when taken
};

// Empty or blanks only: "empty:COLUMN". Not one whole number, or one that the dialogue
// would only read as 0 because it breaks the conversion's limits ("1E400", "&H10000", 19
// digits): "not-a-number:COLUMN". Otherwise the dialogue's value of the number, the
// decimal mark read as the dialogue's point:
//   " 1E3\t" -> 1000   "&HFFFF" -> -1   "0,35" with ',' -> the value of ".35"
//   "1,000" -> not-a-number   "1 000" -> not-a-number   "1\xC2\xA0""000" -> not-a-number
CellReading readNumberCell(std::string_view cell, std::string_view column, char decimalMark = '.');

}  // namespace rangestudy

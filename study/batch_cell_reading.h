// How the batch reads a number cell: strictly. A cell is taken only when all of it, less
// the blanks (space and tab) around it, is one number in the dialogue's own syntax; it
// is then the value the dialogue's number conversion gives for that answer, to the bit.
// Anything more in the cell is refused, never read as its first number: a spreadsheet's
// thousands separator or decimal comma must not turn "1,000" into 1.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// A number cell read, or the row error that refuses it.
struct CellReading {
  double answer = 0;
  std::string rowError;  // "empty:COLUMN", "not-a-number:COLUMN"; empty when taken
};

// The dialogue's syntax: a sign, digits with at most one decimal mark among them (at
// least one digit), then E or D, a sign and digits; or "&", H, O, Q or B (or nothing, for
// octal) and the digits of its base ("100", ".35", "-2.5", "+5", "1E3", "1D-3", "&H1F",
// "&O17", "&17", "&B101").
// Empty or blanks only: "empty:COLUMN". Not one whole number, or one that the dialogue
// would only read as 0 because it breaks the conversion's limits ("1E400", "&H10000", 19
// digits): "not-a-number:COLUMN". Otherwise the dialogue's value of the number, the
// decimal mark read as the dialogue's point:
//   " 1E3\t" -> 1000   "&HFFFF" -> -1   "0,35" with ',' -> the value of ".35"
//   "1,000" -> not-a-number   "1 000" -> not-a-number   "1\xC2\xA0""000" -> not-a-number
CellReading readNumberCell(std::string_view cell, std::string_view column, char decimalMark = '.');

}  // namespace rangestudy

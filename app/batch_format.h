// How a batch's file writes its cells: the delimiter between them and the decimal mark
// of its numbers. The output is written the same way, so that the spreadsheet that wrote
// the input opens it.
#pragma once

namespace rangestudy {

struct BatchFormat {
  char delimiter = ',';
  char decimalMark = '.';  // ',' with --decimal-comma
};

}  // namespace rangestudy

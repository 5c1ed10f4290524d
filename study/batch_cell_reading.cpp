#include "study/batch_cell_reading.h"

#include <cmath>

#include "console/answer_conversion.h"

namespace rangestudy {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanks(std::string_view cell) {
  while (!cell.empty() && isBlank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && isBlank(cell.back())) cell.remove_suffix(1);
  return cell;
}

}  // namespace

CellReading readNumberCell(std::string_view cell, std::string_view column, char decimalMark) {
  const std::string_view number = withoutBlanks(cell);
  if (number.empty()) return {0, "empty:" + std::string(column)};
  // The dialogue's conversion, in one pass that also finds whether the number fills the
  // cell.
  const double value = readWholeNumberOrNaN(number, decimalMark);
  if (std::isnan(value)) return {0, "not-a-number:" + std::string(column)};
  return {value, {}};
}

}  // namespace rangestudy

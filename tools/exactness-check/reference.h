// The previous implementations of the routes that were made faster, unchanged but for
// their namespace: the references that exactness_check compares the program's code with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/extended_precision.h"
#include "console/run_failures.h"
#include "study/batch_cell_reading.h"

namespace rangestudy::reference {

Extended powerOfTen(Extended x, RunFailures& failures);
std::string formatNumber(float value);
std::optional<double> readNumberAnswer(std::string_view line);
CellReading readNumberCell(std::string_view cell, std::string_view column, char decimalMark);

}  // namespace rangestudy::reference

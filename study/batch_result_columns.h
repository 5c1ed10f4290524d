// The columns a batch adds to each row, in their order: the derived fields of the study,
// then its error. A result column is one row of this table: its name and how its cell is
// written from the study's outcome.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "study/batch_study.h"

namespace rangestudy {

struct BatchResultColumn {
  std::string_view name;
  // The cell; decimalMark is the mark of the file ('.' or ',').
  std::string (*cell)(const BatchOutcome& outcome, char decimalMark);
};

// tx_power_dbw, sensitivity_dbw, effective_tx_height_ft, log_range_miles, range_miles
// (the display form without its blanks, empty when not stored), then error (5 or 6),
// error_place (its check place), both empty for a good row, and input_error (the row
// error: "empty:band", "malformed:quote", ...).
std::span<const BatchResultColumn> batchResultColumns();

// The names of batchResultColumns, for a header that is itself a batch's output.
std::vector<std::string_view> batchResultNames();

// A derived field in the display form without its leading and trailing blank, with the
// file's decimal mark: 30.6 -> "30.60000038146973" (with ',': "30,60000038146973"),
// -146.1 -> "-146.1070251464844"; NaN -> "".
std::string derivedCell(float value, char decimalMark = '.');

}  // namespace rangestudy

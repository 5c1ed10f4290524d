// The columns a batch adds to each row, in their order: the derived fields of the study,
// then its error. A result column is one row of this table: its name and how its cell is
// written from the study's outcome.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_form.h"
#include "study/batch_study.h"

namespace rangestudy {

// Where a cell is made that the outcome does not hold as text: the longest is a display
// form.
using ResultCellRoom = std::array<char, longestNumberForm>;

struct BatchResultColumn {
  std::string_view name;
  // The cell, held by the outcome or made in `room`, valid while both are; decimalMark is
  // the mark of the file ('.' or ',').
  std::string_view (*cell)(const BatchOutcome& outcome, char decimalMark, ResultCellRoom& room);
};

// The result columns of a batch with the given input columns: tx_power_dbw,
// sensitivity_dbw, effective_tx_height_ft, log_range_miles, range_miles (the display form
// without its blanks, empty when not stored); with a target_range_miles column, margin_db,
// required_tx_power_watts, required_tx_antenna_height_ft, required_sinad_sensitivity_uv;
// with the talk-in columns, talk_in_range_miles, limiting_direction ("talk-out",
// "talk-in", "balanced") and imbalance_db; then error (5 or 6), error_place (its check
// place), both empty for a good row, input_error (the row errors: "empty:band",
// "malformed:quote", ...) and warnings (the keywords of modelWarnings).
std::vector<BatchResultColumn> batchResultColumns(const BatchLayout& layout);
// The most result columns a batch has: all of them.
inline constexpr std::size_t mostBatchResultColumns = 16;

// The names of every result column a batch may have, for a header that is itself a
// batch's output.
std::vector<std::string_view> batchResultNames();

// A derived field in the display form without its leading and trailing blank, with the
// file's decimal mark: 30.6 -> "30.60000038146973" (with ',': "30,60000038146973"),
// -146.1 -> "-146.1070251464844"; NaN -> "".
std::string derivedCell(float value, char decimalMark = '.');
// The same cell made in `room`.
std::string_view derivedCell(float value, char decimalMark, ResultCellRoom& room);

}  // namespace rangestudy

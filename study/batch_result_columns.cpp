#include "study/batch_result_columns.h"

#include <algorithm>
#include <array>
#include <span>

#include "console/number_form.h"

namespace rangestudy {

namespace {

// The cell of a derived field of the study.
template <float StudyParameters::*field>
std::string derived(const BatchOutcome& outcome, char decimalMark) {
  return derivedCell(outcome.study.*field, decimalMark);
}

std::string errorNumberCell(const BatchOutcome& outcome, char /*decimalMark*/) {
  return outcome.errorNumber == 0 ? std::string() : std::to_string(outcome.errorNumber);
}

std::string errorPlaceCell(const BatchOutcome& outcome, char /*decimalMark*/) {
  return outcome.errorNumber == 0 ? std::string() : std::to_string(outcome.errorPlace);
}

std::string inputErrorCell(const BatchOutcome& outcome, char /*decimalMark*/) {
  return outcome.inputError;
}

// One row a result column, in the order of the output.
constexpr auto resultColumns = std::to_array<BatchResultColumn>({
    {"tx_power_dbw", derived<&StudyParameters::txPowerDbw>},
    {"sensitivity_dbw", derived<&StudyParameters::sensitivityDbw>},
    {"effective_tx_height_ft", derived<&StudyParameters::effectiveTxHeightFt>},
    {"log_range_miles", derived<&StudyParameters::logRangeMiles>},
    {"range_miles", derived<&StudyParameters::rangeMiles>},
    {"error", errorNumberCell},
    {"error_place", errorPlaceCell},
    {"input_error", inputErrorCell},
});

}  // namespace

std::span<const BatchResultColumn> batchResultColumns() { return resultColumns; }

std::vector<std::string_view> batchResultNames() {
  std::vector<std::string_view> names;
  for (const BatchResultColumn& column : resultColumns) names.push_back(column.name);
  return names;
}

std::string derivedCell(float value, char decimalMark) {
  std::array<char, longestNumberForm> form;
  const std::size_t size = writeNumberForm(value, form);
  if (size == 0) return {};
  const std::size_t first = form[0] == ' ' ? 1 : 0;                    // the sign position's blank
  const auto cell = std::span(form).subspan(first, size - 1 - first);  // not the last blank
  if (decimalMark != '.') std::replace(cell.begin(), cell.end(), '.', decimalMark);
  return {cell.begin(), cell.end()};
}

}  // namespace rangestudy

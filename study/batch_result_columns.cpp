#include "study/batch_result_columns.h"

#include <algorithm>
#include <array>
#include <optional>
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

// A field of the target's requirements, empty without them.
template <float TargetRequirements::*field>
std::string required(const BatchOutcome& outcome, char decimalMark) {
  const std::optional<TargetRequirements>& target = outcome.planning.target;
  return target ? derivedCell((*target).*field, decimalMark) : std::string();
}

std::string talkInRangeCell(const BatchOutcome& outcome, char decimalMark) {
  const std::optional<TalkIn>& talkIn = outcome.planning.talkIn;
  return talkIn ? derivedCell(talkIn->returnLink.rangeMiles, decimalMark) : std::string();
}

std::string limitingDirectionCell(const BatchOutcome& outcome, char /*decimalMark*/) {
  const std::optional<TalkIn>& talkIn = outcome.planning.talkIn;
  if (!talkIn || !talkIn->limitingDirection) return {};
  return std::string(limitingDirectionName(*talkIn->limitingDirection));
}

std::string imbalanceCell(const BatchOutcome& outcome, char decimalMark) {
  const std::optional<TalkIn>& talkIn = outcome.planning.talkIn;
  return talkIn ? derivedCell(talkIn->imbalanceDb, decimalMark) : std::string();
}

std::string warningsCell(const BatchOutcome& outcome, char /*decimalMark*/) {
  return outcome.planning.warnings;
}

// The result columns in the order of the output, each group with the input column that
// brings it (none: always there).
constexpr auto studyColumns = std::to_array<BatchResultColumn>({
    {"tx_power_dbw", derived<&StudyParameters::txPowerDbw>},
    {"sensitivity_dbw", derived<&StudyParameters::sensitivityDbw>},
    {"effective_tx_height_ft", derived<&StudyParameters::effectiveTxHeightFt>},
    {"log_range_miles", derived<&StudyParameters::logRangeMiles>},
    {"range_miles", derived<&StudyParameters::rangeMiles>},
});
constexpr auto targetColumns = std::to_array<BatchResultColumn>({
    {"margin_db", required<&TargetRequirements::marginDb>},
    {"required_tx_power_watts", required<&TargetRequirements::txPowerWatts>},
    {"required_tx_antenna_height_ft", required<&TargetRequirements::txAntennaHeightFt>},
    {"required_sinad_sensitivity_uv", required<&TargetRequirements::sinadSensitivityUv>},
});
constexpr auto talkInColumns = std::to_array<BatchResultColumn>({
    {"talk_in_range_miles", talkInRangeCell},
    {"limiting_direction", limitingDirectionCell},
    {"imbalance_db", imbalanceCell},
});
constexpr auto errorColumns = std::to_array<BatchResultColumn>({
    {"error", errorNumberCell},
    {"error_place", errorPlaceCell},
    {"input_error", inputErrorCell},
    {"warnings", warningsCell},
});

template <std::size_t n>
void append(std::vector<BatchResultColumn>& columns,
            const std::array<BatchResultColumn, n>& group) {
  columns.insert(columns.end(), group.begin(), group.end());
}

}  // namespace

std::vector<BatchResultColumn> batchResultColumns(const BatchLayout& layout) {
  std::vector<BatchResultColumn> columns;
  append(columns, studyColumns);
  if (layout.inputAt[targetRangeInput]) append(columns, targetColumns);
  if (layout.inputAt[mobilePowerInput]) append(columns, talkInColumns);
  append(columns, errorColumns);
  return columns;
}

std::vector<std::string_view> batchResultNames() {
  std::vector<std::string_view> names;
  for (const BatchResultColumn& column : studyColumns) names.push_back(column.name);
  for (const BatchResultColumn& column : targetColumns) names.push_back(column.name);
  for (const BatchResultColumn& column : talkInColumns) names.push_back(column.name);
  for (const BatchResultColumn& column : errorColumns) names.push_back(column.name);
  return names;
}

std::string derivedCell(float value, char decimalMark) {
  std::array<char, longestNumberForm> form;
  const std::size_t size = writeNumberForm(value, form);
  if (size == 0) return {};
  // Without the sign position's blank and the trailing blank.
  const std::size_t first = form[0] == ' ' ? 1 : 0;
  const auto cell = std::span(form).subspan(first, size - 1 - first);
  if (decimalMark != '.') std::replace(cell.begin(), cell.end(), '.', decimalMark);
  return {cell.begin(), cell.end()};
}

}  // namespace rangestudy

/*
 * Makes the cells a batch adds to a row, from tables that pair a column's name with a function
 * reading the outcome. batchResultColumns picks the groups a layout calls for, and each column's
 * function then makes its cell from one outcome. Number cells are written into the caller's room
 * and returned as views of it, so a cell must be used or copied before the next one is made in the
 * same room.
 */
#include "study/batch_result_columns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>

#include "console/number_form.h"

namespace rangestudy {

namespace {

// The cell of a derived field of the study.
template <float StudyParameters::*field>
std::string_view derived(const BatchOutcome& outcome, char decimalMark, ResultCellRoom& room) {
  return derivedCell(outcome.study.*field, decimalMark, room);
}

// A whole number, empty for a good row.
std::string_view errorCell(int number, const BatchOutcome& outcome, ResultCellRoom& room) {
  // The test is on errorNumber even when the place is being written, so error and error_place are
  // empty together.
  if (outcome.errorNumber == 0) return {};
  const std::to_chars_result end = std::to_chars(room.begin(), room.end(), number);
  return {room.data(), end.ptr};
}

std::string_view errorNumberCell(const BatchOutcome& outcome, char /*decimalMark*/,
                                 ResultCellRoom& room) {
  return errorCell(outcome.errorNumber, outcome, room);
}

std::string_view errorPlaceCell(const BatchOutcome& outcome, char /*decimalMark*/,
                                ResultCellRoom& room) {
  return errorCell(outcome.errorPlace, outcome, room);
}

std::string_view inputErrorCell(const BatchOutcome& outcome, char /*decimalMark*/,
                                ResultCellRoom& /*room*/) {
  // May be filled beside computed results: a refused optional cell adds its error here while the
  // study's own fields stand.
  return outcome.inputError;
}

// A field of the target's requirements, empty without them.
template <float TargetRequirements::*field>
std::string_view required(const BatchOutcome& outcome, char decimalMark, ResultCellRoom& room) {
  // A target can be present but only partly derived: evaluateBatchPlanning puts it in place before
  // deriving it, and leaves it there when an arithmetic failure ends the row.
  const std::optional<TargetRequirements>& target = outcome.planning.target;
  return target ? derivedCell((*target).*field, decimalMark, room) : std::string_view();
}

std::string_view talkInRangeCell(const BatchOutcome& outcome, char decimalMark,
                                 ResultCellRoom& room) {
  const std::optional<TalkIn>& talkIn = outcome.planning.talkIn;
  return talkIn ? derivedCell(talkIn->returnLink.rangeMiles, decimalMark, room)
                : std::string_view();
}

std::string_view limitingDirectionCell(const BatchOutcome& outcome, char /*decimalMark*/,
                                       ResultCellRoom& /*room*/) {
  const std::optional<TalkIn>& talkIn = outcome.planning.talkIn;
  if (!talkIn || !talkIn->limitingDirection) return {};
  return limitingDirectionName(*talkIn->limitingDirection);
}

std::string_view imbalanceCell(const BatchOutcome& outcome, char decimalMark,
                               ResultCellRoom& room) {
  const std::optional<TalkIn>& talkIn = outcome.planning.talkIn;
  return talkIn ? derivedCell(talkIn->imbalanceDb, decimalMark, room) : std::string_view();
}

std::string_view warningsCell(const BatchOutcome& outcome, char /*decimalMark*/,
                              ResultCellRoom& /*room*/) {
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

// A layout without optional columns gives 5 + 4 = 9 columns; a target column adds 4 and the
// talk-in pair 3.
std::vector<BatchResultColumn> batchResultColumns(const BatchLayout& layout) {
  std::vector<BatchResultColumn> columns;
  append(columns, studyColumns);
  if (layout.inputAt[targetRangeInput]) append(columns, targetColumns);
  // Testing one of the pair is enough, since matchBatchHeader gives no layout for a header that
  // has only one of them.
  if (layout.inputAt[mobilePowerInput]) append(columns, talkInColumns);
  append(columns, errorColumns);
  return columns;
}

// 5 + 4 + 3 + 4 = 16: a column added to a group does not compile until the constant is raised with
// it.
static_assert(mostBatchResultColumns == studyColumns.size() + targetColumns.size() +
                                            talkInColumns.size() + errorColumns.size());

// All groups are listed whatever the layout, because matchBatchHeader needs these names before a
// layout exists.
std::vector<std::string_view> batchResultNames() {
  std::vector<std::string_view> names;
  for (const BatchResultColumn& column : studyColumns) names.push_back(column.name);
  for (const BatchResultColumn& column : targetColumns) names.push_back(column.name);
  for (const BatchResultColumn& column : talkInColumns) names.push_back(column.name);
  for (const BatchResultColumn& column : errorColumns) names.push_back(column.name);
  return names;
}

std::string_view derivedCell(float value, char decimalMark, ResultCellRoom& room) {
  const std::size_t size = writeNumberForm(value, room);
  // Returns before the subtraction below, which is unsigned and would wrap round for a size of 0.
  if (size == 0) return {};
  // Without the sign position's blank and the trailing blank.
  const std::size_t first = room[0] == ' ' ? 1 : 0;
  // For 30.6 the form has 19 characters with both blanks: first is 1 and 17 stay. For -146.1 the
  // minus sign fills the sign position, so first is 0 and 18 of 19 stay.
  const auto cell = std::span(room).subspan(first, size - 1 - first);
  if (decimalMark != '.') std::replace(cell.begin(), cell.end(), '.', decimalMark);
  return {cell.data(), cell.size()};
}

std::string derivedCell(float value, char decimalMark) {
  // The returned string copies the cell, because this room ends with the call and a view of it
  // would dangle.
  ResultCellRoom room;
  return std::string(derivedCell(value, decimalMark, room));
}

}  // namespace rangestudy

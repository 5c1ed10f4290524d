// The columns of a batch of studies: the input columns the batch knows, and which cell
// of a header holds which of them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/initial_data_entry.h"

namespace rangestudy {

// One input column the batch reads: its name, whether a header must have it, and
// whether its cells are numbers (read strictly) or a text answer.
struct BatchInputColumn {
  std::string_view name;
  bool required;
  bool number = true;
};

// The input columns: the band, the name, then one column for each initial question in
// the order they are asked (the name of each stands beside its question, in
// initialQuestions). A column added here is known to the header, and a number column's
// cell is read by evaluateBatchStudy; the optional planning columns are read by
// evaluateBatchPlanning.
inline constexpr std::size_t bandInput = 0;
inline constexpr std::size_t nameInput = 1;
inline constexpr std::size_t firstValueInput = 2;
// The columns of the study itself end here; the optional columns of planning follow: the
// target distance, the talk-in pair and the site's position (each pair both or neither).
inline constexpr std::size_t studyInputCount = firstValueInput + initialQuestions.size();
inline constexpr std::size_t targetRangeInput = studyInputCount;
inline constexpr std::size_t mobilePowerInput = studyInputCount + 1;
inline constexpr std::size_t baseSensitivityInput = studyInputCount + 2;
inline constexpr std::size_t siteLatitudeInput = studyInputCount + 3;
inline constexpr std::size_t siteLongitudeInput = studyInputCount + 4;
inline constexpr std::size_t batchInputColumnCount = studyInputCount + 5;

inline constexpr std::array<BatchInputColumn, batchInputColumnCount> batchInputColumns = [] {
  std::array<BatchInputColumn, batchInputColumnCount> columns{};
  columns[bandInput] = {"band", true};
  columns[nameInput] = {"name", false, false};
  for (std::size_t i = 0; i < initialQuestions.size(); ++i) {
    columns[firstValueInput + i] = {initialQuestions[i].batchColumn, true};
  }
  columns[targetRangeInput] = {"target_range_miles", false};
  columns[mobilePowerInput] = {"mobile_tx_power_watts", false};
  columns[baseSensitivityInput] = {"base_sinad_sensitivity_uv", false};
  columns[siteLatitudeInput] = {"site_latitude", false};
  columns[siteLongitudeInput] = {"site_longitude", false};
  return columns;
}();

// The optional columns that go in pairs: a header with one of a pair needs the other.
inline constexpr std::array<std::array<std::size_t, 2>, 2> pairedInputs{{
    {mobilePowerInput, baseSensitivityInput},
    {siteLatitudeInput, siteLongitudeInput},
}};

// What a cell of the header stands for.
enum class HeaderCellRole {
  echoed,     // a column of the user's own: its cells are written back as they are
  input,      // one of batchInputColumns
  oldResult,  // a result column of an earlier batch: left out, the new results follow
};

struct HeaderCell {
  HeaderCellRole role = HeaderCellRole::echoed;
  std::size_t input = 0;  // input only: the index in batchInputColumns
};

// Where each column stands in the rows of a batch.
struct BatchLayout {
  std::vector<HeaderCell> cells;  // one a header cell, in the header's order
  // The header cell of each input column, or nothing when the header does not have it.
  std::array<std::optional<std::size_t>, batchInputColumnCount> inputAt{};
};

// The layout of a header, or what is wrong with it, one message a problem.
struct HeaderMatch {
  std::optional<BatchLayout> layout;
  std::vector<std::string> problems;
};

// Matches a header's names, in any order, case-insensitively and without surrounding
// blanks: {"Band", " tx_power_watts ", "site_id", ...} -> layout. A name that is neither
// an input nor a result column (any name, an empty one, one given twice) is the user's
// own and echoed; a name in resultNames (compared the same way) is an earlier result.
// A known input column given twice, missing required ones and one column of a pair
// without the other are problems ("column band given twice", "missing column
// frequency_mhz", "missing columns band, frequency_mhz", one line for all that are
// missing, "column site_latitude needs column site_longitude").
HeaderMatch matchBatchHeader(const std::vector<std::string_view>& names,
                             const std::vector<std::string_view>& resultNames);

}  // namespace rangestudy

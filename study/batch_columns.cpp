/*
 * Turns the header of a batch into a layout, or into a list of what is wrong with it. Each name is
 * brought to one form and given its role cell by cell, which also fills the table of where each
 * input column stands. The checks for missing and unpaired columns read that table, so they run
 * after the last cell is placed.
 */
#include "study/batch_columns.h"

#include <algorithm>
#include <utility>

namespace rangestudy {

namespace {

constexpr std::string_view blanks = " \t";

// The name without surrounding blanks, in lower case.
std::string normalName(std::string_view name) {
  const std::size_t start = name.find_first_not_of(blanks);
  // Blanks alone give an empty name; without this return, substr at npos would throw.
  if (start == std::string_view::npos) return {};
  // For " tx_power_watts " start is 1 and the last kept index is 14, so 14 characters stay.
  name = name.substr(start, name.find_last_not_of(blanks) - start + 1);
  std::string normal(name);
  for (char& c : normal) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return normal;
}

// The input column of that name, if the batch reads one.
std::optional<std::size_t> inputNamed(std::string_view normal) {
  for (std::size_t i = 0; i < batchInputColumns.size(); ++i) {
    if (normal == batchInputColumns[i].name) return i;
  }
  return std::nullopt;
}

// The role of one header cell, with the problem of a known column given twice.
HeaderCell placeCell(std::string_view name, std::size_t index,
                     const std::vector<std::string_view>& resultNames, BatchLayout& layout,
                     std::vector<std::string>& problems) {
  const std::string normal = normalName(name);
  if (const std::optional<std::size_t> input = inputNamed(normal)) {
    std::optional<std::size_t>& slot = layout.inputAt[*input];
    // The later cell takes the slot, but the problem recorded here keeps the layout from being
    // returned.
    if (slot) problems.push_back("column " + normal + " given twice");
    slot = index;
    return {HeaderCellRole::input, *input};
  }
  // These names are compared as given, so resultNames must already be in lower case without
  // blanks.
  if (std::find(resultNames.begin(), resultNames.end(), normal) != resultNames.end()) {
    return {HeaderCellRole::oldResult, 0};
  }
  return {HeaderCellRole::echoed, 0};
}

}  // namespace

HeaderMatch matchBatchHeader(const std::vector<std::string_view>& names,
                             const std::vector<std::string_view>& resultNames) {
  HeaderMatch match;
  BatchLayout layout;
  for (std::size_t index = 0; index < names.size(); ++index) {
    const HeaderCell cell = placeCell(names[index], index, resultNames, layout, match.problems);
    layout.cells.push_back(cell);
  }
  std::string missing;
  std::size_t missingCount = 0;
  for (std::size_t i = 0; i < batchInputColumns.size(); ++i) {
    if (!batchInputColumns[i].required || layout.inputAt[i]) continue;
    missing += (missingCount++ == 0 ? "" : ", ") + std::string(batchInputColumns[i].name);
  }
  if (missingCount > 0) {
    match.problems.push_back((missingCount == 1 ? "missing column " : "missing columns ") +
                             missing);
  }
  for (const auto& [first, second] : pairedInputs) {
    if (layout.inputAt[first].has_value() == layout.inputAt[second].has_value()) continue;
    // Turned so that the given column comes first: with only site_longitude in the header, given
    // is second and lacking is first.
    const auto [given, lacking] =
        layout.inputAt[first] ? std::pair{first, second} : std::pair{second, first};
    match.problems.push_back("column " + std::string(batchInputColumns[given].name) +
                             " needs column " + std::string(batchInputColumns[lacking].name));
  }
  if (match.problems.empty()) match.layout = std::move(layout);
  return match;
}

}  // namespace rangestudy

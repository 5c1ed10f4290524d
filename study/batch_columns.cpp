#include "study/batch_columns.h"

namespace rangestudy {

namespace {

constexpr std::string_view blanks = " \t";

// The name without surrounding blanks, in lower case.
std::string normalName(std::string_view name) {
  const std::size_t start = name.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  name = name.substr(start, name.find_last_not_of(blanks) - start + 1);
  std::string normal(name);
  for (char& c : normal) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return normal;
}

// Puts the column's index where its name says; false when that place is taken.
bool place(std::optional<std::size_t>& slot, std::size_t index) {
  if (slot) return false;
  slot = index;
  return true;
}

}  // namespace

HeaderMatch matchBatchHeader(const std::vector<std::string>& names) {
  HeaderMatch match;
  std::optional<std::size_t> band;
  std::optional<std::size_t> name;
  std::array<std::optional<std::size_t>, valueColumns.size()> values;

  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string normal = normalName(names[index]);
    std::optional<std::size_t>* slot = nullptr;
    if (normal == bandColumn) slot = &band;
    if (normal == nameColumn) slot = &name;
    for (std::size_t i = 0; i < valueColumns.size(); ++i) {
      if (normal == valueColumns[i]) slot = &values[i];
    }
    if (slot == nullptr) {
      match.problems.push_back("unknown column \"" + names[index] + "\"");
    } else if (!place(*slot, index)) {
      match.problems.push_back("column " + normal + " given twice");
    }
  }

  if (!band) match.problems.push_back("missing column " + std::string(bandColumn));
  for (std::size_t i = 0; i < valueColumns.size(); ++i) {
    if (!values[i]) match.problems.push_back("missing column " + std::string(valueColumns[i]));
  }
  if (!match.problems.empty()) return match;

  BatchLayout layout;
  layout.columnCount = names.size();
  layout.band = *band;
  layout.name = name;
  for (std::size_t i = 0; i < valueColumns.size(); ++i) layout.values[i] = *values[i];
  match.layout = layout;
  return match;
}

}  // namespace rangestudy

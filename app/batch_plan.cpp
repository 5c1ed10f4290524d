/*
 * Turns a header record into the plan its rows are computed by, and writes the matching output
 * header. planBatch lets matchBatchHeader assign the cells; a layout gives a plan, while its
 * absence may add a hint about the delimiter to the problems. outputHeaderLine needs the same
 * header the plan was made from, since it pairs their cells by index.
 */
#include "app/batch_plan.h"

#include <array>
#include <string_view>

#include "app/csv_writer.h"
#include "console/printable_text.h"
#include "study/batch_result_columns.h"

namespace rangestudy {

namespace {

// The delimiters a spreadsheet may have written, with the option that reads each.
struct OtherDelimiter {
  char delimiter;
  std::string_view shown;
  std::string_view option;
};
constexpr std::array<OtherDelimiter, 4> otherDelimiters{{
    {',', "','", "--delimiter ','"},
    {';', "';'", "--delimiter ';' (or --decimal-comma, when its numbers are written 0,35)"},
    {'\t', "a tab", "--delimiter tab"},
    {'|', "'|'", "--delimiter '|'"},
}};

// At most this much of a header cell is repeated in a message.
constexpr std::size_t shownCellBytes = 40;

// When a header that lacks its columns holds another delimiter: which option reads it.
std::optional<std::string> delimiterHint(const CsvRecord& header, char delimiter) {
  // The table's order decides, not the cell's: with ',' in use, a header cell a|b;c is reported
  // for ';', which stands before '|'.
  for (const OtherDelimiter& other : otherDelimiters) {
    if (other.delimiter == delimiter) continue;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const std::string_view cell = header.field(i);
      if (cell.find(other.delimiter) == std::string_view::npos) continue;
      // Counted on the raw cell, before printableText: 41 bytes are cut to 40 and marked with
      // dots.
      const bool cut = cell.size() > shownCellBytes;
      return "the header's cell \"" + printableText(cell.substr(0, shownCellBytes)) +
             (cut ? "...\"" : "\"") + " holds " + std::string(other.shown) +
             ": a file separated by " + std::string(other.shown) + " is read with " +
             std::string(other.option);
    }
  }
  return std::nullopt;
}

}  // namespace

HeaderPlan planBatch(const CsvRecord& header, const BatchFormat& format) {
  HeaderMatch match = matchBatchHeader(header.fields(), batchResultNames());
  HeaderPlan result;
  result.problems = std::move(match.problems);
  if (match.layout) {
    // Made from the layout before the next line moves it away.
    std::vector<BatchResultColumn> columns = batchResultColumns(*match.layout);
    result.plan = BatchPlan{std::move(*match.layout), format, std::move(columns)};
  } else if (auto hint = delimiterHint(header, format.delimiter)) {
    result.problems.push_back(std::move(*hint));
  }
  return result;
}

std::string outputHeaderLine(const CsvRecord& header, const BatchPlan& plan) {
  std::string line;
  bool first = true;
  const char delimiter = plan.format.delimiter;
  for (std::size_t i = 0; i < header.size(); ++i) {
    // appendRowText leaves out the same cells, which keeps names above their values: 5 cells with
    // 1 old result, plus 3 result columns, give 7 names.
    if (plan.layout.cells[i].role == HeaderCellRole::oldResult) continue;
    appendCsvField(line, header.field(i), first, delimiter);
    first = false;
  }
  for (const BatchResultColumn& column : plan.resultColumns) {
    appendCsvField(line, column.name, first, delimiter);
    first = false;
  }
  line += '\n';
  return line;
}

}  // namespace rangestudy

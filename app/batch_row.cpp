#include "app/batch_row.h"

#include <array>
#include <optional>
#include <string_view>

#include "app/csv_writer.h"
#include "study/batch_result_columns.h"
#include "study/batch_study.h"

namespace rangestudy {

namespace {

// True when every cell is empty or blanks (space and tab).
bool isBlankRecord(const CsvRecord& record) {
  for (std::size_t i = 0; i < record.size(); ++i) {
    for (const char c : record.field(i)) {
      if (c != ' ' && c != '\t') return false;
    }
  }
  return true;
}

// The input_error of a malformed record.
std::string_view malformedError(CsvProblem problem) {
  switch (problem) {
    case CsvProblem::tooLong:
      return "malformed:too-long";
    case CsvProblem::nulByte:
      return "malformed:nul";
    default:
      return "malformed:quote";
  }
}

std::string lineMessage(const CsvRecord& record, std::string_view what,
                        std::string_view inputError) {
  return "rangestudy: line " + std::to_string(record.line()) + ": " + std::string(what) + " (" +
         std::string(inputError) + ")\n";
}

// The result cells of a row, and the room of those made for it.
struct ResultCells {
  std::array<ResultCellRoom, mostBatchResultColumns> rooms;
  std::array<std::string_view, mostBatchResultColumns> cells;
  std::size_t count = 0;
  std::size_t bytes = 0;
};

void makeResultCells(const BatchPlan& plan, const BatchOutcome& outcome, ResultCells& results) {
  for (const BatchResultColumn& column : plan.resultColumns) {
    const std::string_view cell =
        column.cell(outcome, plan.format.decimalMark, results.rooms[results.count]);
    results.cells[results.count++] = cell;
    results.bytes += cell.size();
  }
}

// The row appended to the line: the echoed cells (all empty for a malformed record), then
// the results and the line end. Written in place, in room made for the longest it can be
// (every cell quoted and its bytes doubled), which is then cut to what was written.
void appendRowText(std::string& line, const CsvRecord* sound, const BatchPlan& plan,
                   const BatchOutcome& outcome) {
  ResultCells results;
  makeResultCells(plan, outcome, results);
  const std::size_t cellCount = plan.layout.cells.size() + results.count;
  const std::size_t cellBytes = (sound ? sound->bytes() : 0) + results.bytes;
  const std::size_t start = line.size();
  line.resize(start + csvFieldRoom(0) * cellCount + 2 * cellBytes + 1);
  char* const begin = line.data() + start;
  char* out = begin;
  const char delimiter = plan.format.delimiter;
  bool first = true;
  for (std::size_t i = 0; i < plan.layout.cells.size(); ++i) {
    if (plan.layout.cells[i].role == HeaderCellRole::oldResult) continue;
    out = writeCsvField(out, sound ? sound->field(i) : std::string_view{}, first, delimiter);
    first = false;
  }
  for (std::size_t i = 0; i < results.count; ++i) {
    out = writeCsvField(out, results.cells[i], first, delimiter);
    first = false;
  }
  *out++ = '\n';
  line.resize(start + static_cast<std::size_t>(out - begin));
}

BatchCells cellsOf(const CsvRecord& record, const BatchPlan& plan) {
  BatchCells cells;
  cells.decimalMark = plan.format.decimalMark;
  for (std::size_t i = 0; i < cells.inputs.size(); ++i) {
    if (const std::optional<std::size_t> at = plan.layout.inputAt[i]) {
      cells.inputs[i] = record.field(*at);
    }
  }
  return cells;
}

BatchRowEnd appendMalformedRow(const CsvRecord& record, const BatchPlan& plan,
                               const std::string& what, std::string_view inputError,
                               BatchRowTexts texts) {
  appendRowText(texts.text, nullptr, plan, refusedBatchStudy(std::string(inputError)));
  texts.messages += lineMessage(record, what, inputError);
  return {true, std::nullopt};
}

// What the map shows of a good row with a site; the study's name, or "row N" by the line
// the record starts on, names it.
std::optional<MapStudy> mapStudyOf(const CsvRecord& record, const BatchOutcome& outcome) {
  const BatchPlanning& planning = outcome.planning;
  if (outcome.failed() || !planning.site) return std::nullopt;
  MapStudy study;
  study.row = static_cast<std::size_t>(record.line());
  study.name = outcome.study.studyName.empty() ? "row " + std::to_string(study.row)
                                               : outcome.study.studyName;
  study.bandNumber = outcome.study.bandNumber;
  study.site = {planning.site->longitude, planning.site->latitude};
  study.rangeMiles = outcome.study.rangeMiles;
  if (planning.talkIn) study.talkInRangeMiles = planning.talkIn->returnLink.rangeMiles;
  return study;
}

}  // namespace

BatchRowEnd appendBatchRow(const CsvRecord& record, const BatchPlan& plan, BatchRowTexts texts) {
  if (record.problem() != CsvProblem::none) {
    return appendMalformedRow(record, plan, std::string(describeCsvProblem(record.problem())),
                              malformedError(record.problem()), texts);
  }
  if (isBlankRecord(record)) return {};
  const std::size_t expected = plan.layout.cells.size();
  if (record.size() != expected) {
    return appendMalformedRow(
        record, plan,
        std::to_string(record.size()) + " cells where the header has " + std::to_string(expected),
        "malformed:cells", texts);
  }
  const BatchOutcome outcome = evaluateBatchStudy(cellsOf(record, plan));
  appendRowText(texts.text, &record, plan, outcome);
  return {outcome.failed(), mapStudyOf(record, outcome)};
}

}  // namespace rangestudy

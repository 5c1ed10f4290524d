#include "app/batch_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/csv_reader.h"
#include "app/csv_writer.h"
#include "study/batch_columns.h"
#include "study/batch_study.h"

namespace rangestudy {

namespace {

constexpr std::string_view messagePrefix = "rangestudy: ";

// The input's header as given, then the derived and the error columns.
std::string outputHeader(const std::vector<std::string>& names) {
  std::string line;
  for (std::size_t i = 0; i < names.size(); ++i) appendCsvField(line, names[i], i == 0);
  for (const DerivedColumn& column : derivedColumns) appendCsvField(line, column.name);
  appendCsvField(line, errorColumn);
  appendCsvField(line, errorPlaceColumn);
  line += '\n';
  return line;
}

BatchCells cellsOf(const BatchLayout& layout, const std::vector<std::string>& fields) {
  BatchCells cells;
  cells.band = fields[layout.band];
  if (layout.name) cells.name = fields[*layout.name];
  for (std::size_t i = 0; i < cells.values.size(); ++i) cells.values[i] = fields[layout.values[i]];
  return cells;
}

// The row of one study: its cells as read, the derived fields, the error and its place.
void appendStudyRow(std::string& line, const std::vector<std::string>& fields,
                    const BatchOutcome& outcome) {
  for (std::size_t i = 0; i < fields.size(); ++i) appendCsvField(line, fields[i], i == 0);
  for (const DerivedColumn& column : derivedColumns) {
    appendCsvField(line, derivedCell(outcome.study.*column.field));
  }
  if (outcome.errorNumber != 0) {
    appendCsvField(line, std::to_string(outcome.errorNumber));
    appendCsvField(line, std::to_string(outcome.errorPlace));
  } else {
    appendCsvField(line, outcome.rowError);
    appendCsvField(line, "");
  }
  line += '\n';
}

class BatchRun {
 public:
  BatchRun(std::istream& input, std::ostream& output, std::ostream& errors)
      : reader_(input), output_(output), errors_(errors) {}

  int run() {
    const std::optional<BatchLayout> layout = readHeader();
    if (!layout) return finish(batchDataError);
    for (;;) {
      if (!reader_.next(fields_)) break;
      if (!takeRow(*layout)) anyRowFailed_ = true;
      if (!output_) return finish(batchIoError);
    }
    return finish(anyRowFailed_ ? batchDataError : batchSucceeded);
  }

 private:
  void complain(std::string_view what) { errors_ << messagePrefix << what << '\n'; }
  void complainAboutLine(std::string_view what) {
    errors_ << messagePrefix << "line " << reader_.line() << ": " << what << '\n';
  }

  // The header's layout, with the output's header written; nothing when it is wrong.
  std::optional<BatchLayout> readHeader() {
    if (!reader_.next(fields_)) {
      if (!reader_.readFailed()) complain("no header row");
      return std::nullopt;
    }
    if (reader_.problem() != CsvReader::Problem::none) {
      complainAboutLine(std::string("header: ") +
                        std::string(describeCsvProblem(reader_.problem())));
      return std::nullopt;
    }
    const HeaderMatch match = matchBatchHeader(fields_);
    for (const std::string& problem : match.problems) complainAboutLine(problem);
    if (match.layout) output_ << outputHeader(fields_);
    return match.layout;
  }

  // Computes and writes one row; false when it failed or was skipped.
  bool takeRow(const BatchLayout& layout) {
    if (reader_.problem() != CsvReader::Problem::none) {
      complainAboutLine(std::string(describeCsvProblem(reader_.problem())) + "; row skipped");
      return false;
    }
    if (fields_.size() != layout.columnCount) {
      complainAboutLine(std::to_string(fields_.size()) + " fields where the header has " +
                        std::to_string(layout.columnCount) + "; row skipped");
      return false;
    }
    const BatchOutcome outcome = evaluateBatchStudy(cellsOf(layout, fields_));
    line_.clear();
    appendStudyRow(line_, fields_, outcome);
    output_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    return outcome.rowError.empty() && outcome.errorNumber == 0;
  }

  // The status, unless reading or writing failed.
  int finish(int status) {
    if (reader_.readFailed()) {
      complain("cannot read the input");
      return batchIoError;
    }
    output_.flush();
    if (!output_) {
      complain("cannot write the output");
      return batchIoError;
    }
    return status;
  }

  CsvReader reader_;
  std::ostream& output_;
  std::ostream& errors_;
  std::vector<std::string> fields_;
  std::string line_;
  bool anyRowFailed_ = false;
};

}  // namespace

int runBatch(std::istream& input, std::ostream& output, std::ostream& errors) {
  return BatchRun(input, output, errors).run();
}

}  // namespace rangestudy

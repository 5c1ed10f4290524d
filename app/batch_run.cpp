#include "app/batch_run.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/batch_plan.h"
#include "app/batch_row.h"
#include "app/csv_reader.h"
#include "app/exit_status.h"
#include "console/printable_text.h"

namespace rangestudy {

namespace {

constexpr std::string_view messagePrefix = "rangestudy: ";
// Rows are handed to the output in blocks of about this size, each of whole rows.
constexpr std::size_t outputBlockBytes = 64 * 1024;

class BatchRun {
 public:
  BatchRun(std::istream& input, std::ostream& output, std::ostream& errors,
           const BatchOptions& options)
      : reader_(*input.rdbuf(), options.format.delimiter),
        output_(output),
        errors_(errors),
        options_(options) {}

  int run() {
    // A map is a whole file even when no row gets on it.
    if (options_.map != nullptr) map_.emplace(options_.mapFormat, *options_.map, errors_);
    const std::optional<BatchPlan> plan = readHeader();
    if (!plan) return finish(dataErrorStatus);
    // A record read while a stop came may have been cut short: it is not used.
    while (reader_.next(record_) && !stopRequested()) {
      const BatchRow row = batchRowFor(record_, *plan);
      errors_ << row.messages;
      if (map_ && row.mapStudy) map_->add(*row.mapStudy);
      anyRowFailed_ = anyRowFailed_ || row.failed;
      pending_ += row.text;
      if (pending_.size() >= outputBlockBytes && !writePending()) return finish(ioErrorStatus);
    }
    return finish(anyRowFailed_ ? dataErrorStatus : succeededStatus);
  }

 private:
  bool stopRequested() const {
    return options_.stopRequested != nullptr && options_.stopRequested();
  }

  void complain(std::string_view what) { errors_ << messagePrefix << what << '\n'; }

  // The plan of the header, with the output's header line waiting to be written;
  // nothing when it is wrong, and then nothing after the header is read.
  std::optional<BatchPlan> readHeader() {
    if (!reader_.next(record_, true)) {
      if (!reader_.readFailed()) complain("no header row");
      return std::nullopt;
    }
    const std::string where = "line " + std::to_string(record_.line()) + ": ";
    if (record_.problem() != CsvProblem::none) {
      complain(where + "header: " + std::string(describeCsvProblem(record_.problem())));
      return std::nullopt;
    }
    HeaderPlan header = planBatch(record_, options_.format);
    for (const std::string& problem : header.problems) complain(where + problem);
    if (header.plan) pending_ = outputHeaderLine(record_, *header.plan);
    return std::move(header.plan);
  }

  // Hands the waiting rows to the output and flushes it: only whole rows leave.
  bool writePending() {
    if (options_.outputIsTerminal) pending_ = printableText(pending_, "\n\t");
    output_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
    output_.flush();
    return static_cast<bool>(output_);
  }

  // Ends the map, when there is one; false when writing it failed.
  bool finishMap() {
    if (!map_) return true;
    map_->finish();
    options_.map->flush();
    return static_cast<bool>(*options_.map);
  }

  // The status, unless reading or writing failed.
  int finish(int status) {
    const bool written = writePending();
    if (!finishMap()) {
      complain("cannot write the map");
      return ioErrorStatus;
    }
    if (reader_.readFailed()) {
      complain("cannot read the input");
      return ioErrorStatus;
    }
    if (!written) {
      complain("cannot write the output");
      return ioErrorStatus;
    }
    return status;
  }

  CsvReader reader_;
  std::ostream& output_;
  std::ostream& errors_;
  const BatchOptions& options_;
  CsvRecord record_;
  std::optional<RangeMap> map_;
  std::string pending_;
  bool anyRowFailed_ = false;
};

}  // namespace

int runBatch(std::istream& input, std::ostream& output, std::ostream& errors,
             const BatchOptions& options) {
  return BatchRun(input, output, errors, options).run();
}

}  // namespace rangestudy

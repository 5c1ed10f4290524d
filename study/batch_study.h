// One study of a batch: its cells converted and stored exactly as the dialogue converts
// and stores the same answers typed at the initial questions, then computed; or the
// row error or arithmetic failure that stops it. No console, no CSV.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/run_failures.h"
#include "study/batch_columns.h"
#include "study/batch_planning.h"
#include "study/study_parameters.h"

namespace rangestudy {

// A failure of a batch study is written into its row; nothing else reports it.
class BatchRowReport final : public FailureReport {
 public:
  void reportFailure(int /*errorNumber*/, int /*location*/) override {}
};

// The cells of one study as read, one for each of batchInputColumns; nothing for a
// column the header does not have.
struct BatchCells {
  std::array<std::optional<std::string_view>, batchInputColumnCount> inputs{};
  // The decimal mark of the number cells: '.', or ',' for a decimal-comma file.
  char decimalMark = '.';
};

// What became of one study. A derived field that was not stored holds NaN.
struct BatchOutcome {
  StudyParameters study;
  // A row the batch does not take: "empty:tx_power_watts", "not-a-number:frequency_mhz",
  // "band-not-accepted", or a malformed record ("malformed:quote", ...); empty when
  // every cell was taken.
  std::string inputError;
  // The arithmetic failure and the check place that noticed it; 0 and 0 when none.
  int errorNumber = 0;
  int errorPlace = 0;
  // What the optional columns give: the target's requirements, the talk-in, the site and
  // the warnings (evaluateBatchPlanning).
  BatchPlanning planning;

  [[nodiscard]] bool failed() const { return !inputError.empty() || errorNumber != 0; }
};

// The outcome of a row that holds no study: nothing stored, the error given.
BatchOutcome refusedBatchStudy(std::string inputError);

// The band first: empty or not a number is a row error; taken as the band question of
// the first pass takes it (a band beyond the single range is error 6 at the band's store,
// outside 1 to 4 is "band-not-accepted", a whole band sets the allowance). Then the name
// as a text answer, and the twelve values in the dialogue's order, each refused when
// empty (blanks only) or not one whole number (readNumberCell), else stored with its
// place and followed by its derivation, as the dialogue does; then the range. The cells
// are all read before anything is stored, so a row error comes before any arithmetic
// failure. A study that computed goes on with its optional columns
// (evaluateBatchPlanning).
BatchOutcome evaluateBatchStudy(const BatchCells& cells);

}  // namespace rangestudy

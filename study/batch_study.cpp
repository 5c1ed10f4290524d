#include "study/batch_study.h"

#include <array>
#include <limits>

#include "console/answer_conversion.h"
#include "console/number_form.h"
#include "console/run_failures.h"
#include "study/batch_columns.h"
#include "study/check_places.h"
#include "study/frequency_bands.h"
#include "study/initial_data_entry.h"
#include "study/range_computation.h"

namespace rangestudy {

namespace {

// A failure of a batch study is written into its row; nothing else reports it.
class RowReport final : public FailureReport {
 public:
  void reportFailure(int /*errorNumber*/, int /*location*/) override {}
};

// The number in a cell, or the row error that refuses the cell.
struct CellReading {
  double answer = 0;
  std::string rowError;
};

CellReading readCell(std::string_view cell, std::string_view column) {
  if (cell.find_first_not_of(" \t\n") == std::string_view::npos) {
    return {0, "empty:" + std::string(column)};
  }
  const std::optional<double> answer = readNumberAnswer(cell);
  if (!answer) return {0, "not-a-number:" + std::string(column)};
  return {*answer, {}};
}

// Every derived field starts without a stored value.
void clearDerivedFields(StudyParameters& study) {
  for (const DerivedColumn& column : derivedColumns) {
    study.*column.field = std::numeric_limits<float>::quiet_NaN();
  }
}

// The band answer as the initial band question takes it: stored, tested, and its
// allowance set; false when the band question would be asked again.
bool takeBand(double answer, StudyParameters& study, RunFailures& failures) {
  storeChecked(study.bandNumber, answer, failures, checkPlace::bandAnswerStore);
  const bool accepted = isAcceptedBandNumber(study.bandNumber);
  failures.checkArithmetic(checkPlace::bandAcceptanceTest);
  if (!accepted) return false;
  applyBandAllowance(study);
  failures.checkArithmetic(checkPlace::bandAllowanceLookup);
  return true;
}

}  // namespace

BatchOutcome evaluateBatchStudy(const BatchCells& cells) {
  BatchOutcome outcome;
  clearDerivedFields(outcome.study);

  const CellReading band = readCell(cells.band, bandColumn);
  if (!band.rowError.empty()) {
    outcome.rowError = band.rowError;
    return outcome;
  }
  std::array<double, valueColumns.size()> answers{};
  for (std::size_t i = 0; i < valueColumns.size(); ++i) {
    const CellReading value = readCell(cells.values[i], valueColumns[i]);
    if (!value.rowError.empty()) {
      outcome.rowError = value.rowError;
      return outcome;
    }
    answers[i] = value.answer;
  }

  RowReport report;
  RunFailures failures(report);
  StudyParameters& study = outcome.study;
  try {
    if (!takeBand(band.answer, study, failures)) {
      outcome.rowError = "band-not-accepted";
      return outcome;
    }
    if (cells.name) study.studyName = takeTextAnswer(*cells.name);
    for (std::size_t i = 0; i < initialQuestions.size(); ++i) {
      storeInitialAnswer(initialQuestions[i], answers[i], study, failures);
    }
    computeRange(study, failures);
  } catch (const RunEnded& ended) {
    outcome.errorNumber = ended.errorNumber;
    outcome.errorPlace = ended.location;
  }
  return outcome;
}

std::string derivedCell(float value) {
  std::array<char, longestNumberForm> form;
  const std::size_t size = writeNumberForm(value, form);
  if (size == 0) return {};
  const std::size_t first = form[0] == ' ' ? 1 : 0;  // the sign position's blank
  return {form.data() + first, size - 1 - first};    // and not the trailing blank
}

}  // namespace rangestudy

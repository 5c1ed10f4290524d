#include "study/batch_planning.h"

#include <cmath>

#include "console/run_failures.h"
#include "study/batch_cell_reading.h"
#include "study/batch_columns.h"
#include "study/batch_study.h"
#include "study/check_places.h"
#include "study/model_warnings.h"

namespace rangestudy {

namespace {

// The optional cells of a row, each read, or nothing when its column is not there or
// the cell was refused (the refusal added to the input error).
struct PlanningAnswers {
  std::optional<double> target;
  std::optional<double> mobilePower;
  std::optional<double> baseSensitivity;
  std::optional<double> latitude;
  std::optional<double> longitude;
};

void addInputError(std::string& inputError, const std::string& error) {
  if (!inputError.empty()) inputError += ' ';
  inputError += error;
}

// The answer of an optional cell, left empty when its column is not there or the cell
// is refused. Written into the answer rather than returned: an optional returned from a
// call is built in memory and read back wider than it was written, a stall on every row.
void readOptional(const BatchCells& cells, std::size_t input, std::string& inputError,
                  std::optional<double>& answer) {
  if (!cells.inputs[input]) return;
  const std::string_view column = batchInputColumns[input].name;
  const CellReading cell = readNumberCell(*cells.inputs[input], column, cells.decimalMark);
  if (!cell.rowError.empty()) {
    addInputError(inputError, cell.rowError);
    return;
  }
  answer = cell.answer;
}

// A latitude or longitude, refused when it lies beyond the limit.
void readDegrees(const BatchCells& cells, std::size_t input, double limit, std::string& inputError,
                 std::optional<double>& degrees) {
  readOptional(cells, input, inputError, degrees);
  if (degrees && !(std::fabs(*degrees) <= limit)) {
    addInputError(inputError, "out-of-range:" + std::string(batchInputColumns[input].name));
    degrees.reset();
  }
}

PlanningAnswers readPlanningAnswers(const BatchCells& cells, std::string& inputError) {
  PlanningAnswers answers;
  readOptional(cells, targetRangeInput, inputError, answers.target);
  readOptional(cells, mobilePowerInput, inputError, answers.mobilePower);
  readOptional(cells, baseSensitivityInput, inputError, answers.baseSensitivity);
  readDegrees(cells, siteLatitudeInput, 90, inputError, answers.latitude);
  readDegrees(cells, siteLongitudeInput, 180, inputError, answers.longitude);
  return answers;
}

// The target's requirements and the talk-in, as far as their cells were taken.
void derivePlanning(const PlanningAnswers& answers, const StudyParameters& study,
                    BatchPlanning& planning, RunFailures& failures) {
  if (answers.target) {
    float targetMiles = 0;
    storeChecked(targetMiles, *answers.target, failures, checkPlace::targetRangeStore);
    deriveTargetRequirements(study, targetMiles, planning.target.emplace(), failures);
  }
  if (answers.mobilePower && answers.baseSensitivity) {
    float mobileWatts = 0;
    float baseMicrovolts = 0;
    storeChecked(mobileWatts, *answers.mobilePower, failures, checkPlace::mobilePowerStore);
    storeChecked(baseMicrovolts, *answers.baseSensitivity, failures,
                 checkPlace::baseSensitivityStore);
    deriveTalkIn(study, mobileWatts, baseMicrovolts, planning.talkIn.emplace(), failures);
  }
}

}  // namespace

void evaluateBatchPlanning(const BatchCells& cells, BatchOutcome& outcome) {
  const PlanningAnswers answers = readPlanningAnswers(cells, outcome.inputError);
  BatchPlanning& planning = outcome.planning;
  BatchRowReport report;
  RunFailures failures(report);
  try {
    derivePlanning(answers, outcome.study, planning, failures);
  } catch (const RunEnded& ended) {
    outcome.errorNumber = ended.errorNumber;
    outcome.errorPlace = ended.location;
    return;
  }
  if (answers.latitude && answers.longitude) {
    planning.site = SitePosition{*answers.latitude, *answers.longitude};
  }
  std::optional<float> talkInRange;
  if (planning.talkIn) talkInRange = planning.talkIn->returnLink.rangeMiles;
  planning.warnings = modelWarnings(outcome.study, talkInRange);
}

}  // namespace rangestudy

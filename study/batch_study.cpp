/*
 * Computes one row of a batch, from its cells to its outcome. The study's number cells are all
 * read before an answer is stored, so a refused cell ends the row before any arithmetic. The band,
 * the name and the other answers then go into the study, the range is computed from them, and
 * planning comes last because it works on the finished study.
 */
#include "study/batch_study.h"

#include "console/answer_conversion.h"
#include "console/run_failures.h"
#include "study/band_question.h"
#include "study/batch_cell_reading.h"
#include "study/initial_data_entry.h"
#include "study/range_computation.h"

namespace rangestudy {

namespace {

// The number cells of the study itself in the order of batchInputColumns, band first; the first
// refused cell's error.
struct NumberCells {
  // Indexed like batchInputColumns; the entry of the name stays 0 and is not read.
  std::array<double, studyInputCount> answers{};
  std::string rowError;
};

NumberCells readNumberCells(const BatchCells& cells) {
  NumberCells read;
  for (std::size_t i = 0; i < studyInputCount; ++i) {
    const BatchInputColumn& column = batchInputColumns[i];
    if (!column.number) continue;
    // A cell that is not there is read as an empty one, and so refused as "empty:COLUMN".
    const CellReading cell = readNumberCell(cells.inputs[i].value_or(std::string_view{}),
                                            column.name, cells.decimalMark);
    if (!cell.rowError.empty()) {
      read.rowError = cell.rowError;
      break;
    }
    read.answers[i] = cell.answer;
  }
  return read;
}

}  // namespace

BatchOutcome refusedBatchStudy(std::string inputError) {
  BatchOutcome outcome;
  clearDerivedFields(outcome.study);
  outcome.inputError = std::move(inputError);
  return outcome;
}

BatchOutcome evaluateBatchStudy(const BatchCells& cells) {
  const NumberCells numbers = readNumberCells(cells);
  BatchOutcome outcome = refusedBatchStudy(numbers.rowError);
  if (!numbers.rowError.empty()) return outcome;

  BatchRowReport report;
  RunFailures failures(report);
  StudyParameters& study = outcome.study;
  try {
    if (!takeBandAnswer(study, numbers.answers[bandInput], failures, initialBandPlaces)) {
      outcome.inputError = "band-not-accepted";
      return outcome;
    }
    if (cells.inputs[nameInput]) study.studyName = takeTextAnswer(*cells.inputs[nameInput]);
    for (std::size_t i = 0; i < initialQuestions.size(); ++i) {
      storeInitialAnswer(initialQuestions[i], numbers.answers[firstValueInput + i], study,
                         failures);
    }
    computeRange(study, failures);
  } catch (const RunEnded& ended) {
    // What the study held before the failure stays in the outcome, and planning is skipped.
    outcome.errorNumber = ended.errorNumber;
    outcome.errorPlace = ended.location;
    return outcome;
  }
  // Stands outside the try because it catches and records its own arithmetic failures.
  evaluateBatchPlanning(cells, outcome);
  return outcome;
}

}  // namespace rangestudy

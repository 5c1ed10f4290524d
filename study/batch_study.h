// One study of a batch: its cells converted and stored exactly as the dialogue converts
// and stores the same answers typed at the initial questions, then computed; or the
// row error or arithmetic failure that stops it. No console, no CSV.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "study/study_parameters.h"

namespace rangestudy {

// The cells of one study as read, the value cells in the order of valueColumns.
struct BatchCells {
  std::string_view band;
  std::optional<std::string_view> name;
  std::array<std::string_view, 12> values;
};

// What became of one study. A derived field that was not stored holds NaN.
struct BatchOutcome {
  StudyParameters study;
  // A cell the batch does not take: "empty:tx_power_watts", "not-a-number:frequency_mhz",
  // "band-not-accepted"; empty when every cell was taken.
  std::string rowError;
  // The arithmetic failure and the check place that noticed it; 0 and 0 when none.
  int errorNumber = 0;
  int errorPlace = 0;
};

// The band first: empty or not a number is a row error; stored (a band beyond the single
// range is error 6 at the band's store); outside 1 to 4 is "band-not-accepted"; a whole
// band sets the allowance. Then the name as a text answer, and the twelve values in the
// dialogue's order, each refused when empty (blanks only) or no number ("abc", "5E",
// "1E400"), else stored with its place and followed by its derivation, as the dialogue
// does; then the range. The cells are all read before anything is stored, so a row error
// comes before any arithmetic failure.
BatchOutcome evaluateBatchStudy(const BatchCells& cells);

// A derived field in the display form without its leading and trailing blank:
// 30.6 -> "30.60000038146973", -146.1 -> "-146.1070251464844"; NaN -> "".
std::string derivedCell(float value);

}  // namespace rangestudy

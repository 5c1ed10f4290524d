// A fixture for tests of what the study derives: the study harness, the range computed
// as the program computes it, the unrounded range, a run of its own for each ending, and
// the bits of a stored value.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/run_failures.h"
#include "study/range_computation.h"
#include "support/study_harness.h"

namespace rangestudy::testing {

inline std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

class ComputedStudyTest : public ::testing::Test, protected StudyHarness {
 protected:
  StudyParameters computed(StudyParameters study) {
    recomputeRange(study, failures);
    return study;
  }
  // The unrounded range as step 6 of the range computation stores it.
  float unroundedRange(const StudyParameters& study) {
    return storeSingle(powerOfTen(study.logRangeMiles, failures), failures);
  }
  // A run of its own for each ending: an ended run keeps its failure.
  StudyHarness& fresh() { return *endings_.emplace_back(std::make_unique<StudyHarness>()); }

 private:
  std::vector<std::unique_ptr<StudyHarness>> endings_;
};

}  // namespace rangestudy::testing

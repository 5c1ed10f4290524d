/*
 * Exercises the ways a run-time error ends a run: raised at once by failRun, or recorded first and
 * acted on by a later checkArithmetic. Both finish with a RunEnded exception that carries an error
 * number and a place. The fixture draws its console, terminal, beeper and failures from
 * StudyHarness. The last tests cover the narrowing stores, where a value too large for a single
 * becomes an overflow failure.
 */
#include "console/run_failures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "support/run_ending.h"
#include "support/screen_snapshot.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

using testing::rowText;

class RunFailuresTest : public ::testing::Test, protected testing::StudyHarness {};

TEST_F(RunFailuresTest, ErrorLineFollowsTheCurrentLineAndClosesTheConsole) {
  console.writeText("partial");
  // "partial" leaves the cursor inside row 0, so a single line end puts the message on row 1.
  EXPECT_TRUE(testing::endsTheRun([&] { failures.failRun(5, 230); }, 5, 230));
  EXPECT_EQ(std::string(console.screen().row(1)).substr(0, 22), "Error 5  at pgm-ctr: 2");
  EXPECT_EQ(rowText(console.screen(), 1) + " ", "Error 5  at pgm-ctr: 230 ");
  // The message has 24 characters and the blank is the 25th, filling columns 0 to 24.
  EXPECT_EQ(console.screen().cursorColumn(), 25);  // the trailing blank, no line end
  EXPECT_EQ(terminal.restores, 1);
  EXPECT_EQ(beeper.waits, 1);
}

TEST_F(RunFailuresTest, AtTheStartOfALineTheErrorLeavesAnEmptyLine) {
  EXPECT_THROW(failures.failRun(24, 7), RunEnded);
  EXPECT_EQ(rowText(console.screen(), 0), "");
  EXPECT_EQ(rowText(console.screen(), 1), "Error 24  at pgm-ctr: 7");
}

TEST_F(RunFailuresTest, OnlyTheFirstFailureCountsAndACheckWithoutOneReturns) {
  // With nothing pending the check must simply return; an exception here would fail the test.
  failures.checkArithmetic(1);
  failures.recordArithmeticFailure(ArithmeticFailure::invalidOperation);
  failures.recordArithmeticFailure(ArithmeticFailure::overflow);
  EXPECT_EQ(failures.pendingFailure(), 5);
  EXPECT_THROW(failures.checkArithmetic(2), RunEnded);
}

// The failures need no console: any report receives the number and the place once.
TEST(RunFailuresReport, ACheckReportsThePendingFailureAndItsPlaceThenEndsTheRun) {
  struct RecordingReport final : FailureReport {
    int reports = 0, errorNumber = 0, location = 0;
    void reportFailure(int number, int place) override {
      ++reports;
      errorNumber = number;
      location = place;
    }
  } report;
  RunFailures failures(report);
  failures.checkArithmetic(1);
  EXPECT_EQ(report.reports, 0);
  failures.recordArithmeticFailure(ArithmeticFailure::overflow);
  // The place reported is that of the check that finds the failure, 250, not that of the earlier
  // check that passed.
  EXPECT_THROW(failures.checkArithmetic(250), RunEnded);
  EXPECT_EQ(report.reports, 1);
  EXPECT_EQ(report.errorNumber, overflowError);
  EXPECT_EQ(report.location, 250);
}

TEST_F(RunFailuresTest, CheckedStoreEndsTheRunAtItsOwnPlaceOnlyWhenTheValueOverflows) {
  float field = 0;
  storeChecked(field, 0.35, failures, 120);
  EXPECT_EQ(field, 0.35F);
  try {
    storeChecked(field, 1e39, failures, 127);
    FAIL() << "an overflowing store did not end the run";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.errorNumber, overflowError);
    EXPECT_EQ(ended.location, 127);
  }
}

struct StoreCase {
  long double value;
  bool overflows;
};

class SingleStore : public RunFailuresTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(SingleStore, OverflowsOnlyWhenTheRoundedValueIsInfinite) {
  storeSingle(GetParam().value, failures);
  // Comparing two truth values tests both directions: a missed overflow fails, and so does a false
  // one.
  EXPECT_EQ(failures.pendingFailure() == overflowError, GetParam().overflows);
}

// 2^128 - 2^103 is the halfway point between the largest single and 2^128.
const long double halfway = std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);

// A tie rounds to the even neighbour, which is 2^128, so halfway itself already overflows. The
// case 2^65 below it needs a long double with at least 63 bits of precision; in a plain double it
// would round back to halfway.
INSTANTIATE_TEST_SUITE_P(
    Boundary, SingleStore,
    ::testing::Values(StoreCase{FLT_MAX, false}, StoreCase{halfway - std::ldexp(1.0L, 65), false},
                      StoreCase{halfway, true}, StoreCase{-halfway, true}, StoreCase{1e39L, true},
                      StoreCase{std::numeric_limits<long double>::infinity(), true},
                      StoreCase{1e-50L, false}, StoreCase{0.0L, false}));

}  // namespace
}  // namespace rangestudy

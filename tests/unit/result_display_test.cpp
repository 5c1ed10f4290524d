/*
 * Checks where the range result lands on an 80-column screen, for the first result and for the one
 * after a rerun. Each layout case sets rangeMiles, calls the display function through the
 * harness's services, and compares the whole screen, the cursor position and the number of beeps.
 * Whether the number or the unit moves to a second line depends on the length of the number's
 * display form. Separate tests check when the beep sounds and how a range with no display form
 * ends the run.
 */
#include "study/result_display.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "console/number_form.h"
#include "study/check_places.h"
#include "support/run_ending.h"
#include "support/screen_snapshot.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

using testing::screenLines;
using testing::screenOf;

class ResultDisplay : public ::testing::Test, protected testing::StudyHarness {
 protected:
  StudyParameters parameters;
};

const std::string firstLead = "The predicted range for 90% probability of communication is:";
const std::string rerunLead = "Computed range for 90% probability of communication is:";

// A range, the length of its display form, and where its pieces land.
struct LayoutCase {
  float rangeMiles;
  // Counts the blank on each side of the digits: 23.5 takes 6 columns.
  std::size_t formLength;
  std::vector<std::string> lines;  // from the top of the screen
  int questionRow;                 // 0-based row where the driver's question goes
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.formLength; }

class FirstResultLayout : public ResultDisplay, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FirstResultLayout, FollowsTheFitRule) {
  const LayoutCase& c = GetParam();
  // The expected lines hold only for a form of this length, so a change in number formatting stops
  // the case here instead of showing up as a layout error.
  ASSERT_EQ(formatNumber(c.rangeMiles).size(), c.formLength);
  // The expected rows are counted from the top of an empty screen.
  console.clearScreen();
  parameters.rangeMiles = c.rangeMiles;
  showFirstResult(parameters, services);
  EXPECT_EQ(screenLines(console.screen()), screenOf(c.lines));
  EXPECT_EQ(console.screen().cursorRow(), c.questionRow);
  EXPECT_EQ(console.screen().cursorColumn(), 0);
  EXPECT_EQ(beeper.beeps, 1);
}

// The lead and its blank take 61 columns. With 14 for the number and 6 for the unit that makes 81,
// so the unit wraps; a form of 24 would reach column 85, so the number itself moves down.
INSTANTIATE_TEST_SUITE_P(
    ByFormLength, FirstResultLayout,
    ::testing::Values(
        LayoutCase{23.5f, 6, {"", "", firstLead + "  23.5  miles"}, 6},
        LayoutCase{23.0f, 4, {"", "", firstLead + "  23  miles"}, 6},
        LayoutCase{1610612736.0f, 12, {"", "", firstLead + "  1610612736  miles"}, 6},
        // 61 + 13 + 6 fill all 80 columns: one more empty line.
        LayoutCase{1e10f, 13, {"", "", firstLead + "  10000000000  miles"}, 7},
        LayoutCase{137438953472.0f, 14, {"", "", firstLead + "  137438953472", " miles"}, 7},
        LayoutCase{23.4f, 19, {"", "", firstLead + "  23.39999961853027", " miles"}, 7},
        LayoutCase{30.6f, 19, {"", "", firstLead + "  30.60000038146973", " miles"}, 7},
        LayoutCase{0.05f, 24, {"", "", firstLead, " 5.000000074505806E-002  miles"}, 7}));

class RerunResultLayout : public ResultDisplay, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RerunResultLayout, ClearsAndFollowsTheFitRule) {
  const LayoutCase& c = GetParam();
  ASSERT_EQ(formatNumber(c.rangeMiles).size(), c.formLength);
  // Must be gone afterwards, since the expected screen begins with the lead in row 0.
  console.writeText("left over from the menu");
  parameters.rangeMiles = c.rangeMiles;
  showRerunResult(parameters, services);
  EXPECT_EQ(screenLines(console.screen()), screenOf(c.lines));
  EXPECT_EQ(console.screen().cursorRow(), c.questionRow);
  EXPECT_EQ(console.screen().cursorColumn(), 0);
  EXPECT_EQ(beeper.beeps, 1);
}

// The shorter lead takes 56 columns, so even a form of 24 still fits, ending exactly at column 80,
// and only the unit wraps.
INSTANTIATE_TEST_SUITE_P(
    ByFormLength, RerunResultLayout,
    ::testing::Values(
        LayoutCase{23.5f, 6, {rerunLead + "  23.5  miles."}, 3},
        LayoutCase{9.933349609375f, 16, {rerunLead + "  9.933349609375  miles."}, 3},
        // 56 + 17 + 7 fill all 80 columns: one more empty line.
        LayoutCase{8.9666748046875f, 17, {rerunLead + "  8.9666748046875  miles."}, 4},
        LayoutCase{8.06796932220459f, 18, {rerunLead + "  8.06796932220459", " miles."}, 4},
        LayoutCase{23.4f, 19, {rerunLead + "  23.39999961853027", " miles."}, 4},
        LayoutCase{0.05f, 24, {rerunLead + "  5.000000074505806E-002", " miles."}, 4}));

// Notes the cursor row at each beep, to show where in the output the beep falls.
class RowAtBeep : public Beeper {
 public:
  // Packs row and column into one number; this stays unambiguous because columns are below 100.
  void beep() override { rows.push_back(screen->cursorRow() * 100 + screen->cursorColumn()); }
  void waitUntilQuiet() override {}
  // Must be set before the first beep, which reads through it. The harness needs the beeper to be
  // built, so its screen can be attached only afterwards.
  const ScreenModel* screen = nullptr;
  std::vector<int> rows;
};

TEST(ResultDisplayBeep, SoundsBeforeTheRangeLine) {
  RowAtBeep beeper;
  testing::StudyHarness run{beeper};
  beeper.screen = &run.console.screen();
  StudyParameters parameters;
  parameters.rangeMiles = 23.4f;
  showFirstResult(parameters, run.services);
  showRerunResult(parameters, run.services);
  // The first result beeps at row 2, column 0, after its two empty lines; the rerun clears the
  // screen and beeps at the top left corner.
  EXPECT_EQ(beeper.rows, (std::vector<int>{200, 0}));
}

TEST_F(ResultDisplay, RangeWithoutDisplayFormEndsTheRunAfterItsLine) {
  // Set directly, because a computed range that overflows already ends the run at
  // unroundedRangeStore.
  parameters.rangeMiles = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(testing::endsTheRun([&] { showRerunResult(parameters, services); }, overflowError,
                                  checkPlace::rerunResultLine));
}

}  // namespace
}  // namespace rangestudy

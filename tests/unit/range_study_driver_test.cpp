#include "study/range_study_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "support/answer_screens.h"
#include "support/dialogue_texts.h"
#include "support/fake_printer_port.h"
#include "support/screen_snapshot.h"
#include "support/scripted_terminal.h"
#include "support/study_examples.h"

namespace rangestudy {
namespace {

using testing::bandPrompt;
using testing::CountingBeeper;
using testing::gatePrompt;
using testing::RecordingPrinterPort;
using testing::rowText;
using testing::ScriptedTerminal;
using testing::typicalRangeLine;

// The keys of the typical study: Enter at the gate, band 2, no name, the twelve answers.
std::string typicalStudyKeys() { return testing::typicalStudyInput(); }

class DriverTest : public ::testing::Test {
 protected:
  int run() { return runRangeStudy(terminal, beeper, port); }
  const ScreenModel& lastScreen() const { return terminal.lastFrame; }

  ScriptedTerminal terminal;
  CountingBeeper beeper;
  RecordingPrinterPort port;
};

TEST_F(DriverTest, TypicalRunEndsWithTheRerunQuestionAloneOnTheScreen) {
  terminal.type(typicalStudyKeys());
  terminal.type("n\rn\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rowText(lastScreen(), 0), std::string(testing::rerunPrompt) + "? n");
  EXPECT_EQ(rowText(lastScreen(), 1), "");
  EXPECT_EQ(lastScreen().cursorRow(), 1);
  EXPECT_EQ(lastScreen().cursorColumn(), 0);
  EXPECT_TRUE(lastScreen().cursorVisible());
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(beeper.waits, 1);
  EXPECT_EQ(terminal.restores, 1);
  EXPECT_TRUE(port.printedBytes.empty());
}

TEST_F(DriverTest, HardCopyAndARerunPrintTwoReportsInARow) {
  terminal.type(typicalStudyKeys());
  terminal.type("y\ry\r14\ry\rn\r");  // report, rerun with a choice that changes nothing
  EXPECT_EQ(run(), 0);
  const std::string rangeLine(typicalRangeLine);
  const std::size_t first = port.printedBytes.find(rangeLine);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(port.printedBytes.size(), 2 * (first + rangeLine.size()));
  EXPECT_EQ(port.printedBytes.substr(0, first + rangeLine.size()),
            port.printedBytes.substr(first + rangeLine.size()));
  EXPECT_EQ(beeper.beeps, 2);
}

TEST_F(DriverTest, GateRepeatsOnlyForAnExactExclamationMark) {
  // The input ends at the question that follows the last answer; the last frame shows it.
  struct Case {
    const char* keys;
    int promptRow;            // the row of the question the run ended at
    std::string_view prompt;  // that question
  };
  const Case cases[] = {
      {"!\r", 21, gatePrompt},         // asked again below
      {"!\r !\r", 22, gatePrompt},     // leading blanks do not count
      {"!\r !\r! \r", 7, bandPrompt},  // a trailing blank does: the band list
      {"!!\r", 7, bandPrompt},         // nor does anything but the one mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedTerminal caseTerminal;
    caseTerminal.type(c.keys);
    EXPECT_EQ(runRangeStudy(caseTerminal, beeper, port), 0);
    EXPECT_EQ(rowText(caseTerminal.lastFrame, c.promptRow), std::string(c.prompt) + "?");
    EXPECT_EQ(caseTerminal.lastFrame.cursorRow(), c.promptRow);
  }
}

TEST_F(DriverTest, ErrorLineStandsBelowTheFailingAnswer) {
  terminal.type("\r2\rn\r0\r");
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(rowText(lastScreen(), 0), std::string(testing::numericPrompts[0]) + "? 0");
  EXPECT_EQ(rowText(lastScreen(), 1), "");
  EXPECT_EQ(rowText(lastScreen(), 2).rfind("Error 5  at pgm-ctr: ", 0), 0u);
  EXPECT_EQ(terminal.restores, 1);
}

// The exit status is the number of the error that ended the run, so a script can tell a
// failed study from a good one.
struct ErrorStatusCase {
  const char* title;
  std::string keysAfterTheStudy;  // the keys from the hard-copy question on
  PrinterStatus printer;          // what the printer reports from its first byte
  int status;
};

class DriverErrorStatus : public DriverTest,
                          public ::testing::WithParamInterface<ErrorStatusCase> {};

TEST_P(DriverErrorStatus, IsTheErrorNumber) {
  const ErrorStatusCase& c = GetParam();
  port.failFromByte = 1;
  port.failure = c.printer;
  terminal.type(typicalStudyKeys());
  terminal.type(c.keysAfterTheStudy);
  EXPECT_EQ(run(), c.status);
  EXPECT_EQ(terminal.restores, 1);
}

INSTANTIATE_TEST_SUITE_P(
    , DriverErrorStatus,
    ::testing::Values(ErrorStatusCase{"OverflowInTheChangeMenu", "n\ry\r2\r1E39\r", {}, 6},
                      ErrorStatusCase{"ZeroFrequencyInTheChangeMenu", "n\ry\r9\r0\r", {}, 5},
                      ErrorStatusCase{"PrinterTimeOut", "y\r", {.notReady = true}, 24},
                      ErrorStatusCase{"PrinterOutOfPaper", "y\r", {.paperOut = true}, 27},
                      ErrorStatusCase{"PrinterDeviceFault", "y\r", {.deviceFault = true}, 57},
                      ErrorStatusCase{"NoReportAsked", "n\rn\r", {.notReady = true}, 0}),
    [](const ::testing::TestParamInfo<ErrorStatusCase>& info) { return info.param.title; });

TEST_F(DriverTest, EndOfInputAnywhereEndsNormally) {
  terminal.type("\r2\rn\r100\r6");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal.restores, 1);
  EXPECT_TRUE(lastScreen().cursorVisible());
}

}  // namespace
}  // namespace rangestudy

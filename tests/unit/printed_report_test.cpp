/*
 * Checks a printed range report for its exact bytes, for the place reported when the printer
 * fails, and for its framing. A test sets parameters and answers, calls printReport with a
 * harness's services, then reads the harness's port: printedBytes holds the report's text,
 * framedBytes the same text with its begin and end marks. Expected texts are joined from shared
 * example pieces, so a case spells out just the parts that it changes. Faults have to be set on
 * the port before the call.
 */
#include "study/printed_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "study/check_places.h"
#include "support/run_ending.h"
#include "support/study_examples.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

using testing::firstWorkedExample;
using testing::reportFromHeading;
using testing::reportRangeLead;
using testing::typicalRangeLine;
using testing::typicalReport;
using testing::typicalValueLines;

class PrintedReport : public ::testing::Test, protected testing::StudyHarness {
 protected:
  // The first worked example with its computed range.
  PrintedReport() { parameters.rangeMiles = 30.6f; }

  StudyParameters parameters = firstWorkedExample();
  // The end-of-report test leaves this as constructed, and the text it expects has no name line.
  DialogueState dialogue;
};

// One row of the byte-for-byte table: the inputs first, then the three parts of the report that
// depend on them. The value lines are the same in each row, because the parameters behind them do
// not change.
struct ReportCase {
  const char* what;
  std::string nameAnswer;
  std::string studyName;
  float bandNumber;
  float rangeMiles;
  std::string nameLine;      // bytes before the heading
  std::string bandSentence;  // bytes between the heading and the value lines
  std::string rangeLine;     // bytes after the value lines
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReportCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.what; }

// The parameter comes in through WithParamInterface because PrintedReport already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class ReportBytes : public PrintedReport, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportBytes, ByteForByte) {
  const ReportCase& c = GetParam();
  dialogue.nameAnswer = c.nameAnswer;
  parameters.studyName = c.studyName;
  parameters.bandNumber = c.bandNumber;
  parameters.rangeMiles = c.rangeMiles;
  printReport(parameters, dialogue, services);
  EXPECT_EQ(port.printedBytes,
            c.nameLine + reportFromHeading(c.bandSentence, typicalValueLines, c.rangeLine));
  // Nothing on the screen, no beep.
  for (int row = 0; row < screenRows; ++row) {
    EXPECT_EQ(console.screen().row(row), std::string(lineWidth, ' ')) << row;
  }
  EXPECT_EQ(beeper.beeps, 0);
}

// The lead "Range study program for: " has 25 characters, so 54 makes a line of 79 columns, 55
// fills 80 exactly, and 56 would need 81.
const std::string name54(54, 'a');
const std::string name55(55, 'b');
const std::string name56(56, 'c');
// The letter changes after 80 characters, just where the printed line has to break.
const std::string name100 = std::string(80, 'd') + std::string(20, 'e');

// With 55 characters the full line wraps by itself and the explicit line end adds a second CR LF.
// With 56 the name does not fit behind the lead, so a CR LF comes before it. The 0.05f row shows
// the float's error once widened to double, and its 24 characters leave no room for " miles",
// which moves to the next line; 23.0f and 23.5f are exact in binary and print short.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportBytes,
    ::testing::Values(
        ReportCase{"55-character name and a range line filling 80 columns", "y", name55, 2, 30.6f,
                   "Range study program for: " + name55 + "\r\n\r\n",
                   "Frequency range is VHF high-band.\r\n", std::string(typicalRangeLine)},
        ReportCase{"capital Y: no name line; fractional band: no band sentence", "Y", "Name", 2.5f,
                   23.5f, "", "", std::string(reportRangeLead) + " 23.5  miles\r\n"},
        ReportCase{"empty name after yes; 24-character range", "y", "", 4, 0.05f,
                   "Range study program for: \r\n", "Frequency range is 850 MHz.\r\n",
                   std::string(reportRangeLead) + " 5.000000074505806E-002 \r\n miles\r\n"},
        ReportCase{"54-character name fits", "y", name54, 1, 23.0f,
                   "Range study program for: " + name54 + "\r\n",
                   "Frequency range is VHF low-band.\r\n",
                   std::string(reportRangeLead) + " 23  miles\r\n"},
        ReportCase{"56-character name starts its own line", "y", name56, 3, 23.0f,
                   "Range study program for: \r\n" + name56 + "\r\n",
                   "Frequency range is UHF (450 MHz).\r\n",
                   std::string(reportRangeLead) + " 23  miles\r\n"},
        ReportCase{"100-character name wraps after 80", "y", name100, 3, 23.0f,
                   "Range study program for: \r\n" + name100.substr(0, 80) + "\r\n" +
                       name100.substr(80) + "\r\n",
                   "Frequency range is UHF (450 MHz).\r\n",
                   std::string(reportRangeLead) + " 23  miles\r\n"}));

// Each fault is placed by searching the expected report for a text, so a case names the words
// being printed rather than a byte count. The location must be that of the print call that was
// sending those words.
TEST_F(PrintedReport, PrinterFaultCarriesThePlaceOfThePrintCall) {
  struct Case {
    const char* what;
    bool named;
    std::string failAt;  // the fault comes with the first byte of this text
    PrinterStatus status;
    int errorNumber;
    int location;
  };
  PrinterStatus paperOut;
  paperOut.paperOut = true;
  PrinterStatus fault;
  fault.deviceFault = true;
  PrinterStatus timeOut;
  timeOut.notReady = true;
  const Case cases[] = {
      {"out of paper at the name line", true, "Range", paperOut, 27, checkPlace::reportNameLine},
      {"out of paper at the heading", false, "\r\nThe given", paperOut, 27,
       checkPlace::reportHeading},
      {"fault at the band sentence", false, "Frequency", fault, 57, checkPlace::reportBandSentence},
      {"time-out at the sensitivity line", false, "EIA", timeOut, 24,
       checkPlace::reportValueLineBase + 7},
      {"time-out at the range line's unit", false, "  miles", timeOut, 24,
       checkPlace::reportRangeLine},
  };
  for (const Case& c : cases) {
    testing::StudyHarness caseRun;
    DialogueState answers;
    answers.nameAnswer = c.named ? "y" : "n";
    // The name line, when asked for, stands before the heading, so it also shifts the offset at
    // which later text is found.
    const std::string full = (c.named ? "Range study program for: \r\n" : "") + typicalReport;
    const std::size_t at = full.find(c.failAt);
    ASSERT_NE(at, std::string::npos) << c.what;
    // failFromByte counts from one while find counts from zero: "Range" at offset 0 gives 1, so
    // the very first byte fails and printedBytes stays empty.
    caseRun.port.failFromByte = at + 1;
    caseRun.port.failure = c.status;
    EXPECT_TRUE(testing::endsTheRun([&] { printReport(parameters, answers, caseRun.services); },
                                    c.errorNumber, c.location))
        << c.what;
    EXPECT_EQ(caseRun.port.printedBytes, full.substr(0, at)) << c.what;
  }
}

// Each report is framed as one: begun with the study's name (none unless the name
// question was answered yes) before its first byte, ended after its last.
TEST_F(PrintedReport, IsFramedAsOneReportWithTheStudysName) {
  // Only the exact answer "y" passes the name on: with "Y" the report still begins, but with an
  // empty name, although studyName is set.
  const struct {
    const char* nameAnswer;
    const char* begin;
  } cases[] = {{"y", "[begin Hilltop]"}, {"Y", "[begin ]"}};
  for (const auto& c : cases) {
    testing::StudyHarness caseRun;
    DialogueState answers;
    answers.nameAnswer = c.nameAnswer;
    parameters.studyName = "Hilltop";
    printReport(parameters, answers, caseRun.services);
    printReport(parameters, answers, caseRun.services);
    // Both reports are identical, so the first half of printedBytes is the text of one. Printing
    // twice shows that the first is ended before the second begins.
    const std::string one =
        c.begin + caseRun.port.printedBytes.substr(0, caseRun.port.printedBytes.size() / 2) +
        "[end]";
    EXPECT_EQ(caseRun.port.framedBytes, one + one) << c.nameAnswer;
  }
}

// A fault found when the report is handed over ends the run at the range line's place,
// after the whole report was sent.
TEST_F(PrintedReport, FaultAtTheEndOfTheReportEndsTheRunAtTheRangeLine) {
  port.endFailure.paperOut = true;
  try {
    printReport(parameters, dialogue, services);
    // FAIL records the failure and returns from the test, so it is reached only when printReport
    // came back without throwing.
    FAIL() << "no failure";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.errorNumber, 27);
    EXPECT_EQ(ended.location, checkPlace::reportRangeLine);
  }
  EXPECT_EQ(port.printedBytes, typicalReport);
}

}  // namespace
}  // namespace rangestudy

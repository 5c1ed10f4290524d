// Layouts of the printed report and the first result screen: the name line (absent,
// empty, filling 80 columns, too long for its line) and a short range that fits its line.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

// A name that fills the line behind "Range study program for: " (25 + 55 = 80), and one
// that does not fit there.
const std::string fullName = "Coverage of the county emergency repeater on North Hill";
const std::string longName = fullName + "s";

// The report from its third line on, for the typical study with the given terrain
// elevation and the display form of its range.
std::string reportBody(std::string_view terrain, std::string_view rangeLine) {
  return "The given data for the various parameters are:\r\n"
         "\r\n"
         "Frequency range is VHF high-band.\r\n"
         "Transmitter power output: 100  watts\r\n"
         "Gain of transmitter antenna: 6  dB\r\n"
         "Loss of transmitter antenna line: 2  dB\r\n"
         "Gain of receiver antenna: 3  dB\r\n"
         "Loss of receiver antenna line: 1  dB\r\n"
         "Noise degradation loss factor: 3  dB\r\n"
         "EIA SINAD sensitivity of receiver: .3499999940395355  microvolts\r\n"
         "Operating frequency: 155  MHz\r\n"
         "Transmitter antenna height above ground: 200  ft.\r\n"
         "Receiver antenna height above ground: 6  ft.\r\n"
         "Transmitter-site elevation above sea level: 1000  ft.\r\n"
         "Average elevation (asl) of surrounding terrain: " +
         std::string(terrain) + "  ft.\r\n\r\n" + std::string(rangeLine);
}

struct ReportCase {
  const char* title;
  std::string nameAnswer;
  std::string studyName;
  std::string terrain;
  std::vector<std::string> resultScreen;  // the first result with the hard-copy question
  std::string report;
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.title; }

// Terrain 991 ft gives an effective height of 209 ft and 25.5 miles (" 25.5 ", 6 characters).
const std::vector<std::string> shortRangeScreen = {
    "",
    "",
    "The predicted range for 90% probability of communication is:  25.5  miles",
    "",
    "",
    "",
    "Would you like a hard copy [y/n] ?"};
const std::string shortRangeLine =
    "Computed range for 90% probability of communication is: 25.5  miles\r\n";
const std::string typicalRangeLine =
    "Computed range for 90% probability of communication is: 30.60000038146973  miles\r\n\r\n";

class ReportLayout : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportLayout, IsPrintedByteForByte) {
  const ReportCase& c = GetParam();
  emptyPrinter();
  PtySession session(programUnderTest, {24, 80});
  std::vector<std::string> answers = typicalAnswers;
  answers.back() = c.terrain;
  ASSERT_TRUE(enterStudy(session, "2", c.nameAnswer, c.studyName, answers));
  const int questionRow = static_cast<int>(c.resultScreen.size()) - 1;
  ASSERT_TRUE(showsPrompt(session, questionRow, hardCopyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), c.resultScreen));
  answer(session, "y");
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "n");
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_EQ(printedBytes(), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    , ReportLayout,
    ::testing::Values(
        ReportCase{"CapitalYGivesNoNameLine", "Y", "", "900", typicalFirstResultScreen,
                   "\r\n" + reportBody("900", typicalRangeLine)},
        ReportCase{"EmptyNameLeavesTheLeadTextAlone", "y", "", "900", typicalFirstResultScreen,
                   "Range study program for: \r\n\r\n" + reportBody("900", typicalRangeLine)},
        ReportCase{"NameFillingTheLineIsFollowedByAnEmptyLine", "y", fullName, "991",
                   shortRangeScreen,
                   "Range study program for: " + fullName + "\r\n\r\n\r\n" +
                       reportBody("991", shortRangeLine)},
        ReportCase{"NameTooLongForTheLineStartsItsOwn", "y", longName, "991", shortRangeScreen,
                   "Range study program for: \r\n" + longName + "\r\n\r\n" +
                       reportBody("991", shortRangeLine)}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.title; });

}  // namespace
}  // namespace rangestudy::testing

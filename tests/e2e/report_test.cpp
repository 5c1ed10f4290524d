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

// The report of the typical study with the given terrain elevation and range line.
std::string typicalReportWith(const std::string& terrain, std::string_view rangeLine) {
  const std::string terrainLine =
      "Average elevation (asl) of surrounding terrain: " + terrain + "  ft.\r\n";
  ReportValueLines valueLines = typicalValueLines;
  valueLines[11] = terrainLine;
  return reportFromHeading(typicalBandSentence, valueLines, rangeLine);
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
    promptRow(hardCopyPrompt)};
const std::string shortRangeLine =
    "Computed range for 90% probability of communication is: 25.5  miles\r\n";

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
    ::testing::Values(ReportCase{"CapitalYGivesNoNameLine", "Y", "", "900",
                                 typicalFirstResultScreen, typicalReport},
                      ReportCase{"EmptyNameLeavesTheLeadTextAlone", "y", "", "900",
                                 typicalFirstResultScreen,
                                 "Range study program for: \r\n" + typicalReport},
                      ReportCase{"NameFillingTheLineIsFollowedByAnEmptyLine", "y", fullName, "991",
                                 shortRangeScreen,
                                 "Range study program for: " + fullName + "\r\n\r\n" +
                                     typicalReportWith("991", shortRangeLine)},
                      ReportCase{"NameTooLongForTheLineStartsItsOwn", "y", longName, "991",
                                 shortRangeScreen,
                                 "Range study program for: \r\n" + longName + "\r\n" +
                                     typicalReportWith("991", shortRangeLine)}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.title; });

}  // namespace
}  // namespace rangestudy::testing

// The hard-copy and change-and-rerun questions and the final screen, on terminals of
// several sizes, and which answers count as yes.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

class QuestionsOnTerminal : public ::testing::TestWithParam<TerminalSize> {};

// The screen stands at the top left; rows and columns beyond 24 x 80 stay blank, and on
// a terminal of 25 rows or more the 25th row is never written.
TEST_P(QuestionsOnTerminal, AskBothQuestionsAndLeaveTheFinalScreen) {
  const TerminalSize size = GetParam();
  emptyPrinter();
  PtySession session(programUnderTest, onTerminal(size));
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  const std::vector<std::string> startup = screenRows(session.screen());
  for (std::size_t i = 0; i < startupExplanation.size(); ++i)
    EXPECT_EQ(startup[12 + i], startupExplanation[i]);
  for (int r = 21; r < size.rows; ++r)
    EXPECT_EQ(startup[r], "") << "row " << r + 1 << "\n" << describeScreen(session.screen());

  ASSERT_TRUE(enterStudy(session, "2", "n", "", {}));
  for (const auto& reply : typicalAnswers) answer(session, reply);  // typed ahead
  ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), typicalFirstResultScreen));
  answer(session, "n");
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(rerunPrompt) + "?"}));
  answer(session, "n");

  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(rerunPrompt) + "? n"}));
  EXPECT_TRUE(cursorWaitsAt(session, 1, 0));
  EXPECT_TRUE(terminalGivenBack(session));
  EXPECT_EQ(printedBytes(), "");
}

INSTANTIATE_TEST_SUITE_P(, QuestionsOnTerminal,
                         ::testing::Values(standardTerminal, tallTerminal, largeTerminal),
                         [](const ::testing::TestParamInfo<TerminalSize>& info) {
                           return sizeName(info.param);
                         });

struct AnswerCase {
  const char* title;
  std::string hardCopy;
  bool prints;
  std::string rerun;
  bool opensMenu;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.title; }

class YesAnswers : public ::testing::TestWithParam<AnswerCase> {};

// Only "y" counts as yes (leading blanks skipped, trailing ones kept); any other answer
// to the rerun question ends the run at once.
TEST_P(YesAnswers, OnlyALowerCaseYCounts) {
  const AnswerCase& c = GetParam();
  emptyPrinter();
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(enterStudy(session, "2", "n", "", typicalAnswers));
  ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
  answer(session, c.hardCopy);
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  EXPECT_EQ(printedBytes(), c.prints ? std::string(typicalReport) : std::string());
  answer(session, c.rerun);
  std::string lastAnswer = c.rerun;
  if (c.opensMenu) {
    ASSERT_TRUE(showsPrompt(session, 16, choicePrompt));
    answer(session, "0");  // matches no entry: the same range again
    ASSERT_TRUE(showsPrompt(session, 4, hardCopyPrompt));
    EXPECT_TRUE(screenIs(session.screen(), {std::string(rerunResultLead) + " 30.60000038146973",
                                            " miles.", "", "", std::string(hardCopyPrompt) + "?"}));
    answer(session, "n");
    ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
    answer(session, "n");
    lastAnswer = "n";
  }
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(rerunPrompt) + "? " + lastAnswer}));
  EXPECT_TRUE(cursorWaitsAt(session, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(
    , YesAnswers,
    ::testing::Values(AnswerCase{"LeadingBlankThenCapitalY", " y", true, "Y", false},
                      AnswerCase{"TrailingBlankThenYes", "y ", false, "yes", false},
                      AnswerCase{"CapitalYThenEmpty", "Y", false, "", false},
                      AnswerCase{"YesThenLeadingBlank", "yes", false, " y", true},
                      AnswerCase{"EmptyThenN", "", false, "n", false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.title; });

}  // namespace
}  // namespace rangestudy::testing

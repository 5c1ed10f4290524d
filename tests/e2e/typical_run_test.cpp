// The typical run, screen by screen: gate, band 2, no name, the twelve answers of the
// typical study, the first result, a printed report, and "n" to the rerun question.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

// Types the answer, checks its echo after the prompt on the row, then ends the line.
::testing::AssertionResult typeAnswer(PtySession& session, int row, std::string_view prompt,
                                      std::string_view text) {
  session.type(text);
  ::testing::AssertionResult echoed = showsPrompt(session, row, prompt, text);
  if (echoed) session.type("\r");
  return echoed;
}

TEST(TypicalRun, ShowsEveryScreenPrintsTheReportAndEndsWithStatusZero) {
  emptyPrinter();
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  answer(session, "");

  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  EXPECT_TRUE(screenIs(session.screen(), bandListScreen()));
  ASSERT_TRUE(typeAnswer(session, 7, bandPrompt, "2"));

  ASSERT_TRUE(showsPrompt(session, 0, namePrompt));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(namePrompt) + "?"}));
  ASSERT_TRUE(typeAnswer(session, 0, namePrompt, "n"));

  for (std::size_t i = 0; i < numericPrompts.size(); ++i) {
    SCOPED_TRACE(numericPrompts[i]);
    ASSERT_TRUE(showsPrompt(session, 0, numericPrompts[i]));
    EXPECT_TRUE(screenIs(session.screen(), {std::string(numericPrompts[i]) + "?"}));
    ASSERT_TRUE(typeAnswer(session, 0, numericPrompts[i], typicalAnswers[i]));
  }

  ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), typicalFirstResultScreen));
  ASSERT_TRUE(typeAnswer(session, 7, hardCopyPrompt, "y"));

  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(rerunPrompt) + "?"}));
  ASSERT_TRUE(typeAnswer(session, 0, rerunPrompt, "n"));

  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(rerunPrompt) + "? n"}));
  EXPECT_TRUE(cursorWaitsAt(session, 1, 0));
  EXPECT_TRUE(terminalGivenBack(session));
  EXPECT_EQ(printedBytes(), typicalReport);
}

}  // namespace
}  // namespace rangestudy::testing

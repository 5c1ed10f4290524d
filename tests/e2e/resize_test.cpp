// The terminal resized in the middle of typing an answer: the screen is drawn again whole,
// clipped to a smaller terminal, whole again at 80 x 24, and the answer goes on where it
// stood, with what was typed while the terminal was small.
#include <gtest/gtest.h>

#include <functional>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

struct ResizeCase {
  const char* title;
  // Brings the dialogue to the question, whose prompt stands on `promptRow`.
  std::function<::testing::AssertionResult(PtySession&)> reachQuestion;
  int promptRow;
  std::string prompt;
  std::string typedBefore;  // at 80 x 24
  std::string typedSmall;   // at 60 x 20
  int backspaces;           // back at 80 x 24
  std::string typedAfter;   // then, before Enter
  // What shows that the answer was taken as typed, after its Enter.
  std::function<::testing::AssertionResult(PtySession&)> answerTaken;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.title; }

class ResizeWhileTyping : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeWhileTyping, RedrawsWholeAndTypingGoesOnInPlace) {
  const ResizeCase& c = GetParam();
  PtySession session(programUnderTest, onTerminal(standardTerminal));
  ASSERT_TRUE(c.reachQuestion(session));
  ASSERT_TRUE(showsPrompt(session, c.promptRow, c.prompt));
  std::vector<std::string> rowsAbove = screenRows(session.screen());
  rowsAbove.resize(static_cast<std::size_t>(c.promptRow));
  const auto showsTyped = [&](const std::string& typed) {
    return showsTypedAnswer(session, rowsAbove, c.prompt, typed);
  };
  // Blanks the emulated terminal first: only a whole redraw brings the text back.
  const auto resize = [&](TerminalSize size) {
    session.screen().feed("\x1b[H\x1b[2J");
    session.resize(size.rows, size.columns);
  };

  std::string typed = c.typedBefore;
  session.type(typed);
  ASSERT_TRUE(showsTyped(typed));
  resize(smallTerminal);
  EXPECT_TRUE(showsTyped(typed));
  session.type(c.typedSmall);
  typed += c.typedSmall;
  EXPECT_TRUE(showsTyped(typed));
  resize(standardTerminal);
  ASSERT_TRUE(showsTyped(typed));
  session.type(std::string(static_cast<std::size_t>(c.backspaces), '\x7f') + c.typedAfter);
  typed = typed.substr(0, typed.size() - static_cast<std::size_t>(c.backspaces)) + c.typedAfter;
  ASSERT_TRUE(showsTyped(typed));
  session.type("\r");
  EXPECT_TRUE(c.answerTaken(session));
}

// Goes through the gate to the band question.
::testing::AssertionResult reachBandQuestion(PtySession& session) {
  auto reached = showsPrompt(session, 20, gatePrompt);
  if (reached) answer(session, "");
  return reached;
}

INSTANTIATE_TEST_SUITE_P(
    , ResizeWhileTyping,
    ::testing::Values(
        // The band prompt and its answer lie beyond column 60; band 2 is the second
        // label's band, as the report's sentence would show.
        ResizeCase{"BandAnswerBeyondTheSixtiethColumn", reachBandQuestion, 7,
                   std::string(bandPrompt), "3", "0", 2, "2",
                   [](PtySession& s) { return showsPrompt(s, 0, namePrompt); }},
        // The gate prompt stands on row 21, below a terminal of 20 rows; "!" asks again.
        ResizeCase{"GateAnswerBelowTheTwentiethRow",
                   [](PtySession&) { return ::testing::AssertionSuccess(); }, 20,
                   std::string(gatePrompt), "ab", "c", 3, "!",
                   [](PtySession& s) { return showsPrompt(s, 21, gatePrompt); }},
        // A power answer wrapping onto the next row and back, typed across the sizes;
        // the typical study's range shows that it was 100.
        ResizeCase{"PowerAnswerWrappingOntoTheNextRow",
                   [](PtySession& s) { return enterStudy(s, "2", "n", "", {}); }, 0,
                   std::string(numericPrompts[0]), "100" + std::string(21, ' '),
                   std::string(10, 'x'), 10, " watts",
                   [](PtySession& s) { return finishTypicalStudy(s, 1); }}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.title; });

}  // namespace
}  // namespace rangestudy::testing

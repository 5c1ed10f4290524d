// Failures (arithmetic, a typed number too large, a printer that is not there) end the
// run with the one error line, and the error number is the exit status.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

struct ErrorCase {
  const char* title;
  // Drives the dialogue up to the answer that fails.
  std::function<::testing::AssertionResult(PtySession&)> reachFailure;
  std::vector<std::string> rowsAbove;  // the screen above the error line
  int errorNumber;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.title; }

// The typical answers up to the one at the given question, which gets the failing value.
std::vector<std::string> answersFailingAt(std::size_t question, const std::string& value) {
  std::vector<std::string> answers(typicalAnswers.begin(),
                                   typicalAnswers.begin() + static_cast<long>(question) + 1);
  answers.back() = value;
  return answers;
}

std::string promptWith(std::size_t question, const std::string& value) {
  return std::string(numericPrompts[question]) + "? " + value;
}

// Answers the question on the screen, then waits for the next prompt.
::testing::AssertionResult replyThenPrompt(PtySession& session, std::string_view reply, int row,
                                           std::string_view prompt) {
  answer(session, reply);
  return showsPrompt(session, row, prompt);
}

class ErrorEnding : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorEnding, WritesTheErrorLineAndExitsWithTheErrorNumber) {
  const ErrorCase& c = GetParam();
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(c.reachFailure(session));
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(c.errorNumber));

  const int errorRow = static_cast<int>(c.rowsAbove.size());
  std::vector<std::string> rows = screenRows(session.screen());
  const std::regex errorLine("Error " + std::to_string(c.errorNumber) + "  at pgm-ctr: [0-9]+");
  EXPECT_TRUE(std::regex_match(rows[errorRow], errorLine)) << describeScreen(session.screen());
  rows[errorRow] = "";  // the rest of the screen, with the error line taken out
  std::vector<std::string> expected = c.rowsAbove;
  expected.resize(rows.size());
  EXPECT_EQ(rows, expected) << describeScreen(session.screen());
  EXPECT_TRUE(cursorWaitsAt(session, errorRow + 1, 0));
  EXPECT_TRUE(terminalGivenBack(session));
}

INSTANTIATE_TEST_SUITE_P(
    , ErrorEnding,
    ::testing::Values(
        ErrorCase{
            "PowerOfZeroWatts",
            [](PtySession& s) { return enterStudy(s, "2", "n", "", answersFailingAt(0, "0")); },
            {promptWith(0, "0"), ""},
            5},
        ErrorCase{
            "GainTooLargeForItsField",
            [](PtySession& s) { return enterStudy(s, "2", "n", "", answersFailingAt(1, "1E39")); },
            {promptWith(1, "1E39"), ""},
            6},
        ErrorCase{
            "ZeroSensitivity",
            [](PtySession& s) { return enterStudy(s, "2", "n", "", answersFailingAt(6, "0")); },
            {promptWith(6, "0"), ""},
            5},
        // Terrain at site elevation plus antenna height: no effective height. The
        // message stands on the screen that was cleared after the last answer.
        ErrorCase{
            "NoEffectiveHeightInTheRangeComputation",
            [](PtySession& s) { return enterStudy(s, "2", "n", "", answersFailingAt(11, "1200")); },
            {""},
            5},
        ErrorCase{"NewPowerTooLargeInTheChangeMenu",
                  [](PtySession& s) {
                    auto r = enterStudy(s, "2", "n", "", typicalAnswers);
                    if (r) r = showsPrompt(s, 7, hardCopyPrompt);
                    if (r) r = replyThenPrompt(s, "n", 0, rerunPrompt);
                    if (r) r = replyThenPrompt(s, "y", 16, choicePrompt);
                    if (r) r = replyThenPrompt(s, "2", 2, newPowerPrompt);
                    if (r) answer(s, "1E39");
                    return r;
                  },
                  {"Base tx power is:  100  watts", "", "What is new power? 1E39", ""},
                  6}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.title; });

}  // namespace
}  // namespace rangestudy::testing

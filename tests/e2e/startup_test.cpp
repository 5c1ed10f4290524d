// The start-up screen, the Enter gate and the band list of the real program, and the
// refusal of a stack limit too small for a run.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

TEST(StartupScreen, ShowsTheNoticeTheExplanationAndTheGateAt80x24) {
  PtySession session(installedProgram, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));

  const std::vector<std::string> rows = screenRows(session.screen());
  const std::string screen = describeScreen(session.screen());
  EXPECT_NE(rows[0], "") << "the rights line\n" << screen;
  EXPECT_EQ(rows[1], "") << screen;
  EXPECT_EQ(rows[3], "") << screen;
  struct AddressLine {
    int row;
    std::size_t indent;
  };
  for (const AddressLine line : {AddressLine{4, 29}, AddressLine{5, 28}, AddressLine{6, 25}}) {
    EXPECT_EQ(rows[line.row].find_first_not_of(' '), line.indent)
        << "address line on row " << line.row + 1 << "\n"
        << screen;
  }
  for (int r = 7; r <= 11; ++r) EXPECT_EQ(rows[r], "") << "row " << r + 1 << "\n" << screen;
  for (std::size_t i = 0; i < startupExplanation.size(); ++i)
    EXPECT_EQ(rows[12 + i], startupExplanation[i]) << screen;
  EXPECT_EQ(rows[20], promptRow(gatePrompt)) << screen;
  for (int r = 21; r < 24; ++r) EXPECT_EQ(rows[r], "") << "row " << r + 1 << "\n" << screen;
}

TEST(EnterGate, AsksAgainOnlyForAnExactExclamationMarkThenShowsTheBandList) {
  PtySession session(installedProgram, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  std::vector<std::string> expected = screenRows(session.screen());

  answer(session, "!");
  ASSERT_TRUE(showsPrompt(session, 21, gatePrompt));
  expected[20] = promptRow(gatePrompt, "!");
  expected[21] = promptRow(gatePrompt);
  EXPECT_TRUE(screenIs(session.screen(), expected));

  answer(session, " !");
  ASSERT_TRUE(showsPrompt(session, 22, gatePrompt));
  expected[21] = promptRow(gatePrompt, " !");
  expected[22] = promptRow(gatePrompt);
  EXPECT_TRUE(screenIs(session.screen(), expected));

  answer(session, "! ");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  EXPECT_TRUE(screenIs(session.screen(), bandListScreen()));

  // A band outside 1 to 4 clears the screen and asks again, alone at the top.
  session.type("5");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt, "5"));
  session.type("\r");
  ASSERT_TRUE(showsPrompt(session, 0, bandPrompt));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(bandPrompt) + "?"}));
  answer(session, "2");
  ASSERT_TRUE(showsPrompt(session, 0, namePrompt));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(namePrompt) + "?"}));
}

class GateOnTerminal : public ::testing::TestWithParam<TerminalSize> {};

// Prompts repeated past line 24 scroll lines 1 to 24 only: the 25th line and whatever the
// terminal has below or beside the screen stay blank.
TEST_P(GateOnTerminal, RepeatedPromptsScrollTheWindowOnly) {
  const TerminalSize size = GetParam();
  PtySession session(installedProgram, onTerminal(size));
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  std::vector<std::string> lines = screenRows(session.screen());
  lines.resize(20);
  for (int i = 0; i < 5; ++i) {
    answer(session, "!");
    lines.push_back(promptRow(gatePrompt, "!"));
    std::vector<std::string> window(lines.end() - std::min<long>(23, std::ssize(lines)),
                                    lines.end());
    window.push_back(promptRow(gatePrompt));
    const int promptRow = static_cast<int>(window.size()) - 1;
    EXPECT_TRUE(session.waitFor([&](const VtermScreen& s) {
      return screenIs(s, window) && s.cursorRow() == promptRow && s.cursorColumn() == 25;
    })) << "after answer "
        << i + 1 << "\n"
        << screenIs(session.screen(), window).message();
  }
  answer(session, "");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  EXPECT_TRUE(screenIs(session.screen(), bandListScreen()));
}

INSTANTIATE_TEST_SUITE_P(, GateOnTerminal,
                         ::testing::Values(standardTerminal, tallTerminal, largeTerminal),
                         [](const ::testing::TestParamInfo<TerminalSize>& info) {
                           return sizeName(info.param);
                         });

TEST(StartupScreen, IsDrawnAgainWholeAtTheTopLeftWhenTheTerminalIsResized) {
  PtySession session(installedProgram, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  const std::vector<std::string> full = screenRows(session.screen());

  for (const TerminalSize size : {largeTerminal, smallTerminal, standardTerminal}) {
    // Blank the emulator first, so only a redraw by the program brings the text back.
    session.screen().feed("\x1b[2J");
    session.resize(size.rows, size.columns);
    const std::vector<std::string> expected = clipped(full, size);
    const bool redrawn =
        session.waitFor([&](const VtermScreen& s) { return screenRows(s) == expected; });
    EXPECT_TRUE(redrawn) << "at " << sizeName(size) << "\n"
                         << screenIs(session.screen(), expected).message();
  }
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  answer(session, "");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  EXPECT_TRUE(screenIs(session.screen(), bandListScreen()));
}

// A stack limit below what a run needs (`ulimit -s 24` to 128 and the like) is refused
// at the start, before the terminal is touched: the dialogue with its refusal at the
// cursor, the batch with one line on standard error; both with status 71.
struct SmallStack {
  const char* name;
  std::vector<std::string> arguments;
  rlim_t limitKib;
  std::string output;
};

void PrintTo(const SmallStack& stack, std::ostream* out) { *out << stack.name; }

class SmallStackLimit : public ::testing::TestWithParam<SmallStack> {};

TEST_P(SmallStackLimit, IsRefusedAtTheStartWithTheTerminalUntouched) {
  PtyOptions options;
  options.arguments = GetParam().arguments;
  options.limits = {{RLIMIT_STACK, GetParam().limitKib * 1024}};
  PtySession session(programUnderTest, options);
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(71));
  EXPECT_EQ(session.output(), GetParam().output);
  EXPECT_EQ(termiosDifference(session.termiosBeforeStart(), session.currentTermios()), "");
}

INSTANTIATE_TEST_SUITE_P(
    , SmallStackLimit,
    ::testing::Values(
        SmallStack{"Dialogue24KiB", {}, 24, "Program too big to fit in memory"},
        SmallStack{"Dialogue128KiB", {}, 128, "Program too big to fit in memory"},
        SmallStack{"Batch128KiB",
                   {"--batch", "/dev/null"},
                   128,
                   "rangestudy: the stack limit (ulimit -s) is below the 320 KiB a run needs\r\n"}),
    [](const ::testing::TestParamInfo<SmallStack>& info) { return info.param.name; });

}  // namespace
}  // namespace rangestudy::testing

// The start-up screen, the Enter gate and the band list of the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

TEST(StartupScreen, ShowsTheNoticeTheExplanationAndTheGateAt80x24) {
  PtySession session(installedProgram, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  std::cout << "start-up screen: " << session.bytesReceived() << " bytes\n";
  ::testing::Test::RecordProperty("startup_bytes", static_cast<int>(session.bytesReceived()));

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
  EXPECT_EQ(rows[20], "Press ENTER to continue?") << screen;
  for (int r = 21; r < 24; ++r) EXPECT_EQ(rows[r], "") << "row " << r + 1 << "\n" << screen;
}

TEST(EnterGate, AsksAgainOnlyForAnExactExclamationMarkThenShowsTheBandList) {
  PtySession session(installedProgram, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  std::vector<std::string> expected = screenRows(session.screen());

  answer(session, "!");
  ASSERT_TRUE(showsPrompt(session, 21, gatePrompt));
  expected[20] = "Press ENTER to continue? !";
  expected[21] = "Press ENTER to continue?";
  EXPECT_TRUE(screenIs(session.screen(), expected));

  answer(session, " !");
  ASSERT_TRUE(showsPrompt(session, 22, gatePrompt));
  expected[21] = "Press ENTER to continue?  !";
  expected[22] = "Press ENTER to continue?";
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

struct TerminalSize {
  int rows;
  int columns;
};

void PrintTo(const TerminalSize& size, std::ostream* out) {
  *out << size.columns << "x" << size.rows;
}

class GateOnTerminal : public ::testing::TestWithParam<TerminalSize> {};

// Prompts repeated past line 24 scroll lines 1 to 24 only: the 25th line and whatever the
// terminal has below or beside the screen stay blank.
TEST_P(GateOnTerminal, RepeatedPromptsScrollTheWindowOnly) {
  const TerminalSize size = GetParam();
  PtySession session(installedProgram, {size.rows, size.columns});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  std::vector<std::string> lines = screenRows(session.screen());
  lines.resize(20);
  for (int i = 0; i < 5; ++i) {
    answer(session, "!");
    lines.emplace_back("Press ENTER to continue? !");
    std::vector<std::string> window(lines.end() - std::min<long>(23, std::ssize(lines)),
                                    lines.end());
    window.emplace_back("Press ENTER to continue?");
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
                         ::testing::Values(TerminalSize{24, 80}, TerminalSize{25, 80},
                                           TerminalSize{30, 100}),
                         [](const ::testing::TestParamInfo<TerminalSize>& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

// The start-up screen clipped to the given size.
std::vector<std::string> clipped(const std::vector<std::string>& rows, int height, int width) {
  std::vector<std::string> out;
  for (int r = 0; r < height && r < static_cast<int>(rows.size()); ++r)
    out.push_back(rows[r].substr(0, static_cast<std::size_t>(width)));
  while (static_cast<int>(out.size()) < height) out.emplace_back();
  return out;
}

TEST(StartupScreen, IsDrawnAgainWholeAtTheTopLeftWhenTheTerminalIsResized) {
  PtySession session(installedProgram, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  const std::vector<std::string> full = screenRows(session.screen());

  for (const TerminalSize size :
       {TerminalSize{30, 100}, TerminalSize{20, 60}, TerminalSize{24, 80}}) {
    // Blank the emulator first, so only a redraw by the program brings the text back.
    session.screen().feed("\x1b[2J");
    session.resize(size.rows, size.columns);
    const std::vector<std::string> expected = clipped(full, size.rows, size.columns);
    const bool redrawn = session.waitFor([&](const VtermScreen& s) {
      std::vector<std::string> rows = screenRows(s);
      for (auto& row : rows) row.erase(row.find_last_not_of(' ') + 1);
      std::vector<std::string> want = expected;
      for (auto& row : want) row.erase(row.find_last_not_of(' ') + 1);
      return rows == want;
    });
    EXPECT_TRUE(redrawn) << "at " << size.rows << "x" << size.columns << "\n"
                         << screenIs(session.screen(), expected).message();
  }
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  answer(session, "");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  EXPECT_TRUE(screenIs(session.screen(), bandListScreen()));
}

}  // namespace
}  // namespace rangestudy::testing

/*
 * Checks that the bytes produced by TerminalRenderer make an emulated terminal look like the
 * ScreenModel. The usual cycle is to change the model, render it, feed the bytes to a VtermScreen
 * and compare cells and cursor. A frame holds only what differs from the one before, so frames
 * must reach the same terminal, in order and without gaps. Random sessions test correctness on
 * several terminal sizes, while the fixture's tests also limit how many bytes a frame may cost.
 */
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "support/vterm_screen.h"

namespace rangestudy {
namespace {

using testing::VtermScreen;

// The model's window as a terminal of the given size shows it: clipped at the right and
// the bottom, blank below line 24 and right of column 80.
std::string expectedRow(const ScreenModel& screen, int row, int columns) {
  std::string text(static_cast<std::size_t>(columns), ' ');
  if (row < windowRows) {
    const std::string_view cells = screen.row(row);
    std::copy_n(cells.begin(), std::min(columns, lineWidth), text.begin());
  }
  return text;
}

// A failed ASSERT leaves only this helper, not the test that called it, so a session goes on after
// a mismatch; the text in where tells the frames apart.
void expectShows(const VtermScreen& terminal, const ScreenModel& screen, const std::string& where) {
  for (int row = 0; row < terminal.rows(); ++row) {
    ASSERT_EQ(terminal.row(row), expectedRow(screen, row, terminal.columns()))
        << where << ", row " << row;
  }
  ASSERT_EQ(terminal.cursorVisible(), screen.cursorVisible()) << where;
  // The position of a hidden cursor is not compared, which leaves the renderer free to park it
  // anywhere.
  if (screen.cursorVisible()) {
    // On a terminal smaller than the model the cursor is expected at the nearest edge: model row
    // 23 on a 12-row terminal is row 11.
    ASSERT_EQ(terminal.cursorRow(), std::min(screen.cursorRow(), terminal.rows() - 1)) << where;
    ASSERT_EQ(terminal.cursorColumn(), std::min(screen.cursorColumn(), terminal.columns() - 1))
        << where;
  }
}

std::string randomText(std::mt19937& random, int maxLength) {
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<int> character(0, 30);
  std::string text(static_cast<std::size_t>(length(random)), ' ');
  for (char& c : text) {
    const int pick = character(random);
    // Picks 0 to 5 give a blank and 6 to 30 give 'a' to 'y', so about one character in five is
    // blank and text is mixed with gaps.
    c = pick < 6 ? ' ' : static_cast<char>('a' + pick - 6);
  }
  return text;
}

// One step of a dialogue-like session on the model.
void randomStep(std::mt19937& random, ScreenModel& screen) {
  // Of the 20 equally likely picks, the eight from 12 up type a single character, while a clear
  // and a long scroll have one each.
  switch (std::uniform_int_distribution<int>(0, 19)(random)) {
    case 0:
      screen.clear();
      break;
    case 1:
    case 2:
    case 3:
      screen.lineEnd();
      break;
    case 4:
      // Up to 100 characters, so some items are longer than a whole line.
      screen.writeItem(randomText(random, 100));
      break;
    case 5:
    case 6:
      screen.writeItem(randomText(random, 20));
      break;
    case 7:
      screen.writeRun(randomText(random, 30));
      break;
    case 8:
    case 9:
      screen.eraseBack();
      break;
    case 10:
      screen.setCursorVisible(!screen.cursorVisible());
      break;
    case 11:
      for (int i = 0; i < 30; ++i) screen.lineEnd();  // a scroll longer than the window
      break;
    default:
      screen.putChar(static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(random)));
      break;
  }
}

struct Size {
  int rows;
  int columns;
  // GoogleTest prints a failing parameter through this operator; without it the message would show
  // raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.rows << "x" << size.columns;
  }
};

class RendererOnTerminal : public ::testing::TestWithParam<Size> {};

// Whatever the model goes through, the terminal shows exactly the model after every frame,
// starting from a terminal full of earlier text.
TEST_P(RendererOnTerminal, TerminalShowsTheModelAfterEveryFrame) {
  const Size size = GetParam();
  VtermScreen terminal(size.rows, size.columns);
  // Any cell that the first frame fails to overwrite or erase shows up as a '#'.
  for (int i = 0; i < size.rows * size.columns; ++i) terminal.feed("#");
  TerminalRenderer renderer(size.rows, size.columns);
  ScreenModel screen;
  // The seed depends only on the size, 24x80 adding 24080, so a failing step comes back on the
  // next run.
  std::mt19937 random(20240501u + static_cast<unsigned>(size.rows * 1000 + size.columns));
  terminal.feed(renderer.render(screen));
  expectShows(terminal, screen, "first frame");
  for (int step = 0; step < 4000; ++step) {
    randomStep(random, screen);
    // Only about one step in three is drawn, so a frame often has to carry several changes at
    // once, such as a scroll followed by a clear.
    if (std::uniform_int_distribution<int>(0, 2)(random) != 0) continue;
    terminal.feed(renderer.render(screen));
    expectShows(terminal, screen, "step " + std::to_string(step));
  }
}

TEST_P(RendererOnTerminal, RestoreLeavesTheCursorShownBelowTheLastOutputAndAutowrapOn) {
  const Size size = GetParam();
  VtermScreen terminal(size.rows, size.columns);
  TerminalRenderer renderer(size.rows, size.columns);
  ScreenModel screen;
  screen.clear();
  screen.writeItem("Change a parameter");
  screen.writeRun("? n");
  screen.lineEnd();
  terminal.feed(renderer.render(screen));
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.feed(renderer.restoreSequence(screen));
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 1);
  EXPECT_EQ(terminal.cursorColumn(), 0);
  // Autowrap is back: text longer than the row continues on the next one.
  terminal.feed(std::string(static_cast<std::size_t>(size.columns) + 1, 'w'));
  // The text starts at column 0 of row 1 and is one character too long for it; without autowrap
  // the last 'w' would have stayed on row 1.
  EXPECT_EQ(terminal.row(2).substr(0, 1), "w");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererOnTerminal,
                         ::testing::Values(Size{24, 80}, Size{25, 80}, Size{30, 100}, Size{20, 60},
                                           Size{24, 79}, Size{12, 40}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           // Test names may hold only letters, digits and underscores, hence
                           // "24x80" with a plain x.
                           return std::to_string(info.param.rows) + "x" +
                                  std::to_string(info.param.columns);
                         });

// A session at the answer prompt, with the frame of every step checked on a terminal.
class RendererFixture : public ::testing::Test {
 protected:
  // Returns the bytes so that a test can measure them, after the picture they give has been
  // compared; a short frame that draws the wrong thing still fails.
  std::string frame() {
    std::string bytes = renderer.render(screen);
    terminal.feed(bytes);
    expectShows(terminal, screen, "frame");
    return bytes;
  }

  VtermScreen terminal{24, 80};
  // Built with its default size, which must agree with the 24 by 80 terminal above.
  TerminalRenderer renderer;
  ScreenModel screen;
};

TEST_F(RendererFixture, EchoOfATypedCharacterCostsOneByte) {
  screen.clear();
  screen.writeRun("Transmitter power in watts? ");
  screen.setCursorVisible(true);
  // Draws the prompt first, so that the frames measured below hold nothing but the echo.
  frame();
  for (char c : std::string("100")) {
    screen.putChar(c);
    // Printing the character also advances the terminal's cursor, so no cursor movement may be
    // sent.
    EXPECT_EQ(frame(), std::string(1, c));
  }
}

TEST_F(RendererFixture, BackspaceAndEscErasuresAreShort) {
  screen.clear();
  screen.writeRun("Study name? ");
  screen.setCursorVisible(true);
  screen.writeRun("Hilltop repeater");
  frame();
  screen.eraseBack();
  EXPECT_LE(frame().size(), 3u);
  // The answer has 16 characters and one is already gone. Erasing the other 15 in one frame must
  // not cost bytes for each of them.
  for (int i = 0; i < 15; ++i) screen.eraseBack();
  EXPECT_LE(frame().size(), 9u);  // back to the answer's start, then EL
}

TEST_F(RendererFixture, TypingAcrossColumn80WrapsOnlyThroughTheModel) {
  screen.clear();
  screen.writeRun(std::string(72, 'p'));
  screen.writeRun("? ");
  screen.setCursorVisible(true);
  frame();
  // The prompt ends at column 74, so six letters fill columns 74 to 79. With autowrap off the
  // terminal stays on column 79, and the renderer has to move the cursor to the next row itself.
  for (char c : std::string("abcdef")) {
    screen.putChar(c);
    frame();
  }
  EXPECT_EQ(terminal.row(0).substr(74), "abcdef");
  EXPECT_EQ(terminal.cursorRow(), 1);
  EXPECT_EQ(terminal.cursorColumn(), 0);
  screen.eraseBack();  // back onto column 80 of the line above
  frame();
  screen.putChar('z');
  frame();
  EXPECT_EQ(terminal.row(0).substr(74), "abcdez");
}

TEST_F(RendererFixture, ScrollingMovesTheRegionInsteadOfRepainting) {
  screen.clear();
  // The last of the 24 line ends scrolls once, leaving the cursor on a blank bottom row.
  for (int row = 0; row < windowRows; ++row) {
    screen.writeItem("Line " + std::to_string(row) + std::string(60, '.'));
    screen.lineEnd();
  }
  frame();
  screen.writeItem("Antenna height? ");
  EXPECT_LT(frame().size(), 40u);
  screen.lineEnd();
  screen.writeItem("x");
  const std::string bytes = frame();
  // A line feed on the bottom row of the scroll region moves the whole window up, where repainting
  // would resend 23 rows, most of them over 60 characters long.
  EXPECT_NE(bytes.find('\n'), std::string::npos);
  EXPECT_LT(bytes.size(), 20u);
}

TEST_F(RendererFixture, AClearErasesAndDrawsOnlyTheText) {
  screen.writeItem(std::string(80 * 3, 'q'));
  frame();
  screen.clear();
  screen.writeItem("Band?");
  const std::string bytes = frame();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(bytes.rfind("\x1b[H\x1b[J", 0), 0u);  // home, erase to the end of the screen
  EXPECT_LT(bytes.size(), 20u);
}

TEST_F(RendererFixture, AClearBeforeAScreenMuchLikeTheLastSendsOnlyTheDifferences) {
  screen.clear();
  screen.writeRun("What is the gain of the transmitter antenna in dB? 6");
  frame();
  screen.clear();
  screen.writeRun("What is the gain of the receiver antenna in dB? ");
  screen.setCursorVisible(true);
  const std::string bytes = frame();
  EXPECT_EQ(bytes.find("\x1b[J"), std::string::npos);
  // The second prompt is 48 characters long. Both begin with the same 24, which need not be sent
  // again, but the longer first line leaves a tail that must be blanked.
  EXPECT_LT(bytes.size(), 48u);  // fewer than the prompt alone, let alone an erase with it
}

TEST_F(RendererFixture, InvalidateRedrawsEverythingWithTheModesSetAgain) {
  screen.clear();
  screen.writeItem("Frequency in MHz");
  frame();
  // These bytes bypass the renderer, so its idea of the terminal is wrong until invalidate makes
  // it start over.
  terminal.feed("\x1b[r\x1b[?7h\x1b[2Jgarbage");  // what a shell might leave after a stop
  renderer.invalidate();
  const std::string bytes = frame();
  EXPECT_NE(bytes.find("\x1b[?7l"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[1;24r"), std::string::npos);
}

TEST(TerminalRenderer, ShortTerminalGetsNoScrollRegion) {
  TerminalRenderer renderer(20, 80);
  ScreenModel screen;
  const std::string bytes = renderer.render(screen);
  EXPECT_EQ(bytes.find("\x1b[1;24r"), std::string::npos);
  // A region of 24 lines does not fit on 20 rows; the form without numbers sets the region to the
  // whole screen.
  EXPECT_NE(bytes.find("\x1b[r"), std::string::npos);
}

TEST(TerminalRenderer, ResizeRedrawsForTheNewSize) {
  VtermScreen terminal(24, 80);
  TerminalRenderer renderer;
  ScreenModel screen;
  screen.clear();
  // Thirty line ends scroll the model seven times, and the lines of 75 or 76 characters are cut at
  // the 50 columns used later.
  for (int row = 0; row < 30; ++row) {
    screen.writeItem("row " + std::to_string(row) + std::string(70, '-'));
    screen.lineEnd();
  }
  terminal.feed(renderer.render(screen));
  terminal.resize(18, 50);
  // The renderer has to be told of the new size before the next frame; the terminal's own resize
  // does not reach it.
  renderer.resize(18, 50);
  terminal.feed(renderer.render(screen));
  expectShows(terminal, screen, "after the resize");
}

TEST(TerminalRenderer, NothingToRestoreBeforeTheFirstFrame) {
  TerminalRenderer renderer;
  // No frame has changed a terminal mode yet, so there is nothing to undo and no byte may be sent.
  EXPECT_EQ(renderer.restoreSequence(ScreenModel()), "");
}

}  // namespace
}  // namespace rangestudy

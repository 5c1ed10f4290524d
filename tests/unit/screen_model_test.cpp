#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace rangestudy {
namespace {

std::string trimmed(const ScreenModel& screen, int row) {
  std::string text(screen.row(row));
  // On a blank row the search returns npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct FitCase {
  int startColumn;
  int length;
  int expectedRow;     // row of the item's first character
  int cursorRowAfter;  // where the cursor stands afterwards
  int cursorColumnAfter;
};

class FitRule : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRule, PlacesTheItem) {
  const FitCase& c = GetParam();
  ScreenModel screen;
  screen.writeRun(std::string(c.startColumn, '.'));
  screen.writeItem(std::string(c.length, 'x'));
  // An item that stays on row 0 begins at the start column; one moved to a new line begins at
  // column 0.
  EXPECT_EQ(screen.cell(c.expectedRow, c.expectedRow == 0 ? c.startColumn : 0), 'x');
  EXPECT_EQ(screen.cursorRow(), c.cursorRowAfter);
  EXPECT_EQ(screen.cursorColumn(), c.cursorColumnAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitRule,
                         ::testing::Values(
                             // 30 characters at column 61 do not fit: new line.
                             FitCase{60, 30, 1, 1, 30},
                             // 30 characters at column 51 end exactly in column 80.
                             FitCase{50, 30, 0, 1, 0},
                             // 80 characters at column 1 fill the line and wrap.
                             FitCase{0, 80, 0, 1, 0},
                             // 81 characters at column 1: an empty line first.
                             FitCase{0, 81, 1, 2, 1}));

TEST(ScreenModel, EmptyItemWritesNothingAndNeverEndsTheLine) {
  ScreenModel screen;
  screen.writeRun(std::string(79, '.'));
  screen.writeItem("");
  EXPECT_EQ(screen.cursorRow(), 0);
  EXPECT_EQ(screen.cursorColumn(), 79);
}

TEST(ScreenModel, LineEndAfterAFilledLineLeavesAnEmptyLine) {
  ScreenModel screen;
  screen.writeItem(std::string(80, 'a'));
  // The 80th character has already moved the cursor to row 1, so this line end goes on to row 2.
  screen.lineEnd();
  screen.writeItem("b");
  EXPECT_EQ(trimmed(screen, 1), "");
  EXPECT_EQ(trimmed(screen, 2), "b");
}

TEST(ScreenModel, ScrollsOnlyTheWindowAndNeverTouchesLine25) {
  ScreenModel screen;
  for (int i = 0; i < 24; ++i) {
    screen.writeItem("line " + std::to_string(i + 1));
    screen.lineEnd();
  }
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.scrollsSinceClear(), 1u);
  EXPECT_EQ(trimmed(screen, 0), "line 2");
  EXPECT_EQ(trimmed(screen, 22), "line 24");
  EXPECT_EQ(trimmed(screen, 23), "");
  EXPECT_EQ(trimmed(screen, 24), "");
}

TEST(ScreenModel, ClearBlanksEveryLineAndHomesTheCursor) {
  ScreenModel screen;
  screen.writeItem("text");
  screen.lineEnd();
  screen.clear();
  for (int row = 0; row < screenRows; ++row) EXPECT_EQ(trimmed(screen, row), "") << row;
  EXPECT_EQ(screen.cursorRow(), 0);
  EXPECT_EQ(screen.cursorColumn(), 0);
  EXPECT_EQ(screen.clearCount(), 1u);
}

TEST(ScreenModel, EraseBackCrossesToTheLastColumnOfTheLineAbove) {
  ScreenModel screen;
  screen.writeRun(std::string(80, 'a'));
  ASSERT_EQ(screen.cursorRow(), 1);
  // The cursor stands at column 0 of row 1, so the erased character is the one at column 79 of row
  // 0.
  screen.eraseBack();
  EXPECT_EQ(screen.cursorRow(), 0);
  EXPECT_EQ(screen.cursorColumn(), 79);
  EXPECT_EQ(screen.cell(0, 79), ' ');
  EXPECT_EQ(screen.cell(0, 78), 'a');
}

}  // namespace
}  // namespace rangestudy

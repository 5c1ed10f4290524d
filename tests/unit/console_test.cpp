/*
 * Keys are queued on the harness's terminal first, then the console asks, and each test compares
 * the returned answer, the screen rows, the cursor or the harness's counters.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_snapshot.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

using testing::rowText;

class ConsoleTest : public ::testing::Test, protected testing::StudyHarness {};

TEST_F(ConsoleTest, PromptGetsQuestionMarkAndBlankAndTheAnswerStays) {
  terminal.type("  y\r");
  // The two typed blanks are dropped from the answer but stay on the row, behind the blank after
  // the question mark.
  EXPECT_EQ(console.askText("Press ENTER to continue"), "y");
  EXPECT_EQ(rowText(console.screen(), 0), "Press ENTER to continue?   y");
  EXPECT_EQ(console.screen().cursorRow(), 1);
  EXPECT_EQ(console.screen().cursorColumn(), 0);
}

TEST_F(ConsoleTest, PromptIsNeverMovedAsAWhole) {
  // 70 dots leave ten columns: "0123456789" fills them and "abc?" goes on below.
  console.writeText(std::string(70, '.'));
  terminal.type("\r");
  console.askText("0123456789abc");
  EXPECT_EQ(rowText(console.screen(), 0), std::string(70, '.') + "0123456789");
  EXPECT_EQ(rowText(console.screen(), 1), "abc?");
}

TEST_F(ConsoleTest, AnswerEndingInColumn80LeavesAnEmptyLine) {
  // "? " and 78 characters fill all 80 columns, so the cursor has already wrapped before Enter
  // moves it down again.
  terminal.type(std::string(78, 'x') + "\r");
  console.askText("");
  EXPECT_EQ(console.screen().cursorRow(), 2);
  EXPECT_EQ(rowText(console.screen(), 1), "");
}

TEST_F(ConsoleTest, NumberQuestionConvertsTheLine) {
  terminal.type("1,5\r");
  // The comma ends the number.
  EXPECT_EQ(console.askNumber("n"), 1.0);
}

TEST_F(ConsoleTest, TypeAheadIsTakenByTheNextQuestion) {
  terminal.type("first\rsecond\r");
  EXPECT_EQ(console.askText("a"), "first");
  EXPECT_EQ(console.askText("b"), "second");
}

TEST_F(ConsoleTest, CloseWaitsForTheToneShowsTheCursorAndRestoresOnce) {
  console.beep();
  console.writeText("done");
  console.closeConsole();
  console.closeConsole();
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(beeper.waits, 1);
  EXPECT_EQ(terminal.restores, 1);
  EXPECT_TRUE(console.screen().cursorVisible());
  EXPECT_EQ(console.screen().cursorColumn(), 4);
}

}  // namespace
}  // namespace rangestudy

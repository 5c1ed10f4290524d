/*
 * Types scripted keys into readAnswerLine() and checks the line it returns, the echo on the screen
 * model and the cursor. Keys are queued in the ScriptedTerminal before the call, so a script
 * without a final Enter runs out of input instead of waiting.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/screen_snapshot.h"
#include "support/scripted_terminal.h"

namespace rangestudy {
namespace {

using testing::rowText;
using testing::ScriptedTerminal;

struct EditCase {
  const char* keys;
  const char* line;    // the answer line
  const char* screen;  // the echo left on the top row
};

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, CollectsAndEchoes) {
  ScriptedTerminal terminal;
  ScreenModel screen;
  terminal.type(GetParam().keys);
  EXPECT_EQ(readAnswerLine(screen, terminal), GetParam().line);
  EXPECT_EQ(rowText(screen, 0), GetParam().screen);
  EXPECT_FALSE(screen.cursorVisible());
}

// In these rows 0x02 deletes like \b, so a, b, 0x02, z leaves "az", and both do nothing on an
// empty line. Esc drops the whole line and its echo but does not end the input.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(EditCase{"abc\r", "abc", "abc"}, EditCase{"abc\b\bd\r", "ad", "ad"},
                      EditCase{"ab\x02z\r", "az", "az"}, EditCase{"\b\x02x\r", "x", "x"},
                      EditCase{"hello\x1b\r", "", ""}, EditCase{"hello\x1bok\r", "ok", "ok"},
                      EditCase{"\r", "", ""}));

TEST(LineEditor, KeepsOnly255Characters) {
  ScriptedTerminal terminal;
  ScreenModel screen;
  terminal.type(std::string(255, 'a') + "b\r");
  const std::string line = readAnswerLine(screen, terminal);
  EXPECT_EQ(line, std::string(255, 'a'));
  // 255 characters from column 1: rows 1 to 3 full, 15 on row 4, nothing of the "b".
  EXPECT_EQ(rowText(screen, 3), std::string(15, 'a'));
  // Columns count from 0, so the cursor stands just after the fifteenth character and the refused
  // "b" has not moved it.
  EXPECT_EQ(screen.cursorColumn(), 15);
}

TEST(LineEditor, BackspaceCrossesAWrappedLine) {
  ScriptedTerminal terminal;
  ScreenModel screen;
  screen.writeRun(std::string(72, 'p') + "? ");  // a 72-character prompt and its "? "
  terminal.type("123456\b");
  // The prompt fills columns 0 to 73 and 1 to 5 fill 74 to 78, so the 6 lands in column 79 and the
  // cursor wraps to row 1. Backspace has to step back to row 0 for the X to replace the 6.
  terminal.type("X\r");
  const std::string line = readAnswerLine(screen, terminal);
  EXPECT_EQ(line, "12345X");
  EXPECT_EQ(screen.cell(0, 79), 'X');
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 0);
}

TEST(LineEditor, ShowsTheCursorWhileWaitingAndPresentsBeforeEveryKey) {
  ScriptedTerminal terminal;
  ScreenModel screen;
  terminal.type("ab\r");
  readAnswerLine(screen, terminal);
  EXPECT_EQ(terminal.presents, 3);
  // The last frame is the one shown before Enter was read, with the cursor after "ab".
  EXPECT_EQ(terminal.lastFrame.cursorColumn(), 2);
  EXPECT_TRUE(terminal.lastFrame.cursorVisible());
}

TEST(LineEditor, EndOfInputThrows) {
  ScriptedTerminal terminal;
  ScreenModel screen;
  terminal.type("par");
  // Characters typed before the input ends are not returned as an answer.
  EXPECT_THROW(readAnswerLine(screen, terminal), InputEnded);
}

}  // namespace
}  // namespace rangestudy

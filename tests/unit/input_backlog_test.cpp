// Keys that come faster than the dialogue takes them: a flood of keys that change nothing
// draws nothing, and a key sequence whose rest waits while the dialogue is busy past the
// Esc delay is still taken whole.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/line_editor.h"
#include "platform/posix_terminal.h"
#include "support/scripted_terminal.h"

namespace rangestudy {
namespace {

using testing::ScriptedTerminal;

TEST(KeyBacklog, KeysThatChangeNothingDrawNoFrame) {
  ScriptedTerminal terminal;
  ScreenModel screen;
  // Backspaces on the empty line, then far more characters than the line holds.
  terminal.type("\b\b" + std::string(255, 'a') + std::string(100'000, 'b') + "\r");
  EXPECT_EQ(readAnswerLine(screen, terminal), std::string(255, 'a'));
  EXPECT_EQ(terminal.presents, 256);  // the empty line, then one frame for each kept character
  EXPECT_EQ(terminal.lastFrame.cursorRow(), 3);
  EXPECT_EQ(terminal.lastFrame.cursorColumn(), 15);
}

TEST(KeyBacklog, SequenceWhoseRestWaitedPastTheEscDelayIsTakenWhole) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    PosixTerminal terminal(slave, slave);
    ASSERT_EQ(write(master, "a\x1b", 2), 2);
    EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::character, 'a'}));
    ASSERT_EQ(write(master, "[D", 2), 2);
    // The dialogue handles the key for longer than the delay; the rest is there meanwhile.
    std::this_thread::sleep_for(escapeDelay + std::chrono::milliseconds(20));
    EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::left, 0}));
  }
  close(master);
  close(slave);
}

}  // namespace
}  // namespace rangestudy

#include "platform/posix_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/vterm_screen.h"

namespace rangestudy {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::VtermScreen;

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

// A pseudo-terminal: the program's side (slave) and the user's side (master).
class PtyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave, &found), 0);
  }
  void TearDown() override {
    if (master >= 0) close(master);
    close(slave);
  }

  void type(std::string_view bytes) const {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the program has written so far.
  std::string output() const {
    std::string bytes;
    char buffer[4096];
    pollfd entry{master, POLLIN, 0};
    while (poll(&entry, 1, 50) > 0) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  termios modes() const {
    termios now{};
    tcgetattr(slave, &now);
    return now;
  }

  int master = -1;
  int slave = -1;
  termios found{};
};

TEST_F(PtyFixture, RawModeWhileRunningAndTheModesAsFoundAfterRestore) {
  PosixTerminal terminal(slave, slave);
  EXPECT_TRUE(terminal.inputIsTerminal());
  const termios raw = modes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
  EXPECT_EQ(raw.c_lflag & (ISIG | NOFLSH), ISIG | NOFLSH);  // the signal keys, no flush
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | BRKINT | INPCK | ISTRIP), 0u);
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_oflag & ~static_cast<tcflag_t>(OPOST),
            found.c_oflag & ~static_cast<tcflag_t>(OPOST));
  terminal.restore();
  EXPECT_TRUE(sameModes(modes(), found));
  output();
  terminal.restore();  // the second time does nothing
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(sameModes(modes(), found));
}

TEST_F(PtyFixture, KeysAsTypedAndTypeAheadKept) {
  type("ab");  // typed before the program set raw mode
  PosixTerminal terminal(slave, slave);
  type("c\x1b[D\x7f\x1bOD\x1b[5~\x03\x1a\x13\r");
  const Key expected[] = {{KeyKind::character, 'a'}, {KeyKind::character, 'b'},
                          {KeyKind::character, 'c'}, {KeyKind::left, 0},
                          {KeyKind::backspace, 0},   {KeyKind::left, 0},
                          {KeyKind::enter, 0}};
  for (const Key& key : expected) EXPECT_EQ(terminal.nextKey(), key);
}

// The pseudo-terminal starts cooked, turning each Enter typed into a line feed: those
// are Enter, while a Ctrl-J typed once raw mode is in stays an ignored key.
TEST_F(PtyFixture, EnterTypedAheadInCookedModeIsEnterButCtrlJInRawModeIsNot) {
  ASSERT_NE(found.c_iflag & ICRNL, 0u);
  type("ab\rc\r");
  int waiting = 0;  // the line discipline takes the bytes a moment later
  for (int i = 0; i < 1000 && waiting < 5; ++i) {
    std::this_thread::sleep_for(milliseconds(1));
    ioctl(slave, FIONREAD, &waiting);
  }
  PosixTerminal terminal(slave, slave);
  type("\nd\rzz");  // two more keys, so that a lost Enter shows without waiting
  const Key expected[] = {{KeyKind::character, 'a'}, {KeyKind::character, 'b'},
                          {KeyKind::enter, 0},       {KeyKind::character, 'c'},
                          {KeyKind::enter, 0},       {KeyKind::character, 'd'},
                          {KeyKind::enter, 0}};
  for (const Key& key : expected) EXPECT_EQ(terminal.nextKey(), key);
}

TEST_F(PtyFixture, LoneEscIsEscOnceTheDelayHasPassed) {
  PosixTerminal terminal(slave, slave);
  type("\x1b");
  const auto before = Clock::now();
  EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::escape, 0}));
  EXPECT_GE(Clock::now() - before, escapeDelay - milliseconds(5));
  type("\x1b[Dx");  // a sequence in one piece is no Esc
  EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::left, 0}));
  EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::character, 'x'}));
}

TEST_F(PtyFixture, HangUpEndsTheInput) {
  PosixTerminal terminal(slave, slave);
  type("q");
  EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::character, 'q'}));
  close(master);
  master = -1;
  EXPECT_EQ(terminal.nextKey(), std::nullopt);
  EXPECT_EQ(terminal.nextKey(), std::nullopt);
}

TEST_F(PtyFixture, FramesShowTheModelAndRestoreShowsTheCursorBelowIt) {
  VtermScreen screen(24, 80);
  ScreenModel model;
  {
    PosixTerminal terminal(slave, slave);
    model.clear();
    for (int row = 0; row < 30; ++row) {
      model.writeItem("Line " + std::to_string(row));
      model.lineEnd();
    }
    model.writeRun("Band? ");
    model.setCursorVisible(true);
    terminal.present(model);
    screen.feed(output());
    EXPECT_EQ(screen.row(0).substr(0, 7), "Line 7 ");
    EXPECT_EQ(screen.row(23).substr(0, 6), "Band? ");
    EXPECT_TRUE(screen.cursorVisible());
    model.putChar('2');
    model.setCursorVisible(false);
    model.lineEnd();
    terminal.present(model);
    screen.feed(output());
    EXPECT_FALSE(screen.cursorVisible());
  }  // the destructor restores
  screen.feed(output());
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorColumn(), 0);
  EXPECT_EQ(screen.row(22).substr(0, 8), "Band? 2 ");
  EXPECT_TRUE(sameModes(modes(), found));
}

TEST_F(PtyFixture, ResizeRedrawsTheLastScreenWhole) {
  PosixTerminal terminal(slave, slave);
  ScreenModel model;
  model.clear();
  model.writeItem("Antenna height in feet");
  model.writeRun("? ");
  model.setCursorVisible(true);
  terminal.present(model);
  output();
  // The size changes while the program waits for a key: the wait wakes up and redraws,
  // even when the signal lands on another thread (this one keeps it blocked).
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &resize, &previous);
  std::string redraw;
  std::thread user([this, resize, &redraw] {
    pthread_sigmask(SIG_UNBLOCK, &resize, nullptr);
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    ioctl(master, TIOCSWINSZ, &size);
    kill(getpid(), SIGWINCH);
    for (int i = 0; i < 40 && redraw.find("Antenna") == std::string::npos; ++i) {
      redraw += output();
    }
    type("7");
  });
  EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::character, '7'}));
  user.join();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  VtermScreen fresh(30, 100);  // the redraw alone must make the whole screen
  fresh.feed(redraw);
  EXPECT_EQ(fresh.row(0).substr(0, 25), "Antenna height in feet?  ");
  EXPECT_EQ(fresh.cursorColumn(), 24);
  EXPECT_TRUE(fresh.cursorVisible());
}

TEST(PosixTerminal, PipedInputEndsWithoutHangingAndLineFeedIsEnter) {
  int in[2];
  int out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const std::string typed = "y\nab\r\n\x1b";
  ASSERT_EQ(write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  close(in[1]);
  {
    PosixTerminal terminal(in[0], out[1]);
    EXPECT_FALSE(terminal.inputIsTerminal());
    EXPECT_FALSE(terminal.outputIsTerminal());
    const Key expected[] = {{KeyKind::character, 'y'}, {KeyKind::enter, 0},
                            {KeyKind::character, 'a'}, {KeyKind::character, 'b'},
                            {KeyKind::enter, 0},       {KeyKind::escape, 0}};
    for (const Key& key : expected) EXPECT_EQ(terminal.nextKey(), key);
    EXPECT_EQ(terminal.nextKey(), std::nullopt);
    EXPECT_EQ(terminal.nextKey(), std::nullopt);
    // Output that is no terminal gets the frames of an 80 x 24 screen.
    ScreenModel model;
    model.clear();
    model.writeItem(std::string(100, 'w'));
    terminal.present(model);
  }
  close(out[1]);
  std::string bytes;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(out[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, count);
  close(out[0]);
  close(in[0]);
  VtermScreen screen(24, 80);
  screen.feed(bytes);
  EXPECT_EQ(screen.row(1), std::string(80, 'w'));
  EXPECT_EQ(screen.row(2).substr(0, 21), std::string(20, 'w') + " ");
}

// Runs `child` in a forked process that has the pty's slave; returns its wait status.
template <typename Child>
pid_t forkWithTerminal(Child child) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // a process group of its own, so that a stop signal stops it
    child();
    _exit(0);
  }
  return pid;
}

TEST_F(PtyFixture, TerminationSignalRestoresTheTerminalAndEndsByThatSignal) {
  const pid_t pid = forkWithTerminal([this] {
    PosixTerminal terminal(slave, slave);
    ScreenModel model;
    model.clear();
    model.writeItem("Frequency in MHz");
    terminal.present(model);
    raise(SIGTERM);
    _exit(1);  // not reached
  });
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(sameModes(modes(), found));
  VtermScreen screen(24, 80);
  screen.feed(output());
  // The cursor stands just below the output that stopped within its line.
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 0);
  screen.feed(std::string(90, 'x'));  // autowrap is back on
  EXPECT_EQ(screen.row(2).substr(0, 10), std::string(10, 'x'));
}

TEST_F(PtyFixture, StopRestoresTheTerminalAndContinueRedrawsInRawMode) {
  const pid_t pid = forkWithTerminal([this] {
    PosixTerminal terminal(slave, slave);
    ScreenModel model;
    model.clear();
    model.writeItem("Study name");
    model.writeRun("? ");
    model.setCursorVisible(true);
    terminal.present(model);
    const std::optional<Key> key = terminal.nextKey();
    terminal.restore();
    _exit(key && key->kind == KeyKind::character ? key->character : 2);
  });
  ASSERT_GT(pid, 0);
  // Wait for the first frame: then the handlers are in place.
  std::string shown;
  for (int i = 0; i < 100 && shown.find("Study name? ") == std::string::npos; ++i) {
    shown += output();
  }
  ASSERT_NE(shown.find("Study name? "), std::string::npos);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(sameModes(modes(), found));
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  // The redraw on continue: screen erased and drawn again, in raw mode.
  shown.clear();
  for (int i = 0; i < 100 && shown.find("Study name? ") == std::string::npos; ++i) {
    shown += output();
  }
  EXPECT_NE(shown.find("\x1b[J"), std::string::npos);
  EXPECT_EQ(modes().c_lflag & (ICANON | ECHO), 0u);
  type("k");
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 'k');
  EXPECT_TRUE(sameModes(modes(), found));
}

}  // namespace
}  // namespace rangestudy

// Start-up: from the fork of the process to the first complete start-up screen (the Enter
// gate's prompt "Press ENTER to continue? " shown with the cursor after it) on a fresh
// 80 x 24 pseudo-terminal, against /bin/true on the same kind of terminal (fork to exit).
// The runs alternate, so that all see the same load; medians are given. A baseline
// program (the same libraries, a waiting thread, one frame) shows how much of the time
// is loading and how much is the program's own work before its first frame.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/dialogue_texts.h"
#include "support/vterm_screen.h"

namespace rangestudy::bench {

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

const std::string program = RANGESTUDY_BENCH_PROGRAM;
const std::string baseline = RANGESTUDY_BENCH_BASELINE;
// The gate's prompt with its "? ", the cursor after it.
const std::string gatePrompt = std::string(testing::gatePrompt) + "? ";

// The moments of one start, in microseconds after the fork.
struct StartTimes {
  double firstByte = 0;  // the first output byte (the start-up program only)
  double ready = 0;      // the complete start-up screen, or the exit of /bin/true
};

// A fresh pseudo-terminal of 80 x 24 and the exec arguments, made before the clock starts.
class FreshTerminal {
 public:
  FreshTerminal() {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~FreshTerminal() {
    close(master_);
    close(slave_);
  }
  FreshTerminal(const FreshTerminal&) = delete;
  FreshTerminal& operator=(const FreshTerminal&) = delete;

  [[nodiscard]] int master() const { return master_; }
  [[nodiscard]] int slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

using testing::ExecArguments;

// Starts the program as a session leader on the terminal, as a login does, the way the
// tests' harness starts it.
pid_t startOn(const FreshTerminal& terminal, const ExecArguments& args) {
  return testing::startProgram(args, terminal.slave(), terminal.slave(), -1, true);
}

double since(Clock::time_point start) { return Micros(Clock::now() - start).count(); }

// Drains what the terminal holds into the screen; true once anything came.
bool drainInto(int master, testing::VtermScreen& screen) {
  char buffer[8192];
  bool any = false;
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
    screen.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    any = true;
  }
  return any;
}

bool gateShown(const testing::VtermScreen& screen) {
  const std::string row = screen.row(screen.cursorRow());
  const auto column = static_cast<std::size_t>(screen.cursorColumn());
  return screen.cursorVisible() && column >= gatePrompt.size() &&
         row.compare(column - gatePrompt.size(), gatePrompt.size(), gatePrompt) == 0;
}

// One start of the program, up to its complete start-up screen; then it is killed.
StartTimes timeProgramStart(const ExecArguments& args) {
  FreshTerminal terminal;
  testing::VtermScreen screen(24, 80);
  StartTimes times;
  const Clock::time_point start = Clock::now();
  const pid_t pid = startOn(terminal, args);
  const auto deadline = start + std::chrono::seconds(10);
  while (!gateShown(screen)) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      throw std::runtime_error("no start-up screen within 10 s");
    }
    pollfd entry{terminal.master(), POLLIN, 0};
    poll(&entry, 1, 100);
    if (drainInto(terminal.master(), screen) && times.firstByte == 0)
      times.firstByte = since(start);
  }
  times.ready = since(start);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return times;
}

// One start of /bin/true on the same kind of terminal, up to its exit.
StartTimes timeTrueStart(const ExecArguments& args) {
  FreshTerminal terminal;
  StartTimes times;
  const Clock::time_point start = Clock::now();
  const pid_t pid = startOn(terminal, args);
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    pollfd entry{pidFd, POLLIN, 0};
    while (poll(&entry, 1, 10000) < 0) {
    }
    times.ready = since(start);
    close(pidFd);
    waitpid(pid, nullptr, 0);
  } else {
    waitpid(pid, nullptr, 0);
    times.ready = since(start);
  }
  return times;
}

// Median, 10th and 90th percentiles of a sample.
struct Spread {
  double p10;
  double median;
  double p90;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) {
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
  };
  return {at(0.1), at(0.5), at(0.9)};
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void printSpread(const char* what, const Spread& s) {
  std::printf("  %-46s median %8.0f us   (p10 %6.0f, p90 %6.0f)\n", what, s.median, s.p10, s.p90);
}

}  // namespace

}  // namespace rangestudy::bench

int main(int argc, char** argv) {
  using namespace rangestudy::bench;
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  try {
    std::printf("== Start-up on a pseudo-terminal of 80 x 24 (%d runs each, alternating)\n", runs);
    std::printf("  load average before: %s (on %ld processors)\n", loadAverage().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
    const ExecArguments programArgs(program);
    const ExecArguments baselineArgs(baseline);
    const ExecArguments trueArgs("/bin/true");
    std::vector<double> ready, firstByte, baselineReady, trueExit;
    for (int i = 0; i < 5; ++i) {  // warm the page cache for all three
      timeProgramStart(programArgs);
      timeProgramStart(baselineArgs);
      timeTrueStart(trueArgs);
    }
    for (int i = 0; i < runs; ++i) {
      const StartTimes p = timeProgramStart(programArgs);
      ready.push_back(p.ready);
      firstByte.push_back(p.firstByte);
      baselineReady.push_back(timeProgramStart(baselineArgs).ready);
      trueExit.push_back(timeTrueStart(trueArgs).ready);
    }
    const Spread readySpread = spreadOf(ready);
    const Spread trueSpread = spreadOf(trueExit);
    printSpread("rangestudy: fork to first output byte", spreadOf(firstByte));
    printSpread("rangestudy: fork to complete start-up screen", readySpread);
    printSpread("baseline (libraries, a thread, one frame)", spreadOf(baselineReady));
    printSpread("/bin/true: fork to exit", trueSpread);
    std::printf("  ratio of the medians, rangestudy to /bin/true: %.2f   (goal <= 3)\n",
                readySpread.median / trueSpread.median);
    std::printf("  load average after:  %s\n", loadAverage().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "start-up: %s\n", e.what());
    return 1;
  }
  return 0;
}

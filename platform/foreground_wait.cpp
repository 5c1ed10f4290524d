#include "platform/foreground_wait.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace rangestudy {

namespace {

constexpr std::chrono::milliseconds lookAgainEvery{100};

// Also true when the terminal is not this process's controlling terminal, or no group
// has its foreground (nobody else uses it).
bool inForeground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground <= 0 || foreground == getpgrp();
}

// A tcsetattr from the background stops the process (SIGTTOU neither ignored nor blocked).
bool backgroundModesStop() {
  struct sigaction action {};
  sigset_t mask;
  if (sigaction(SIGTTOU, nullptr, &action) != 0 || pthread_sigmask(SIG_BLOCK, nullptr, &mask) != 0)
    return false;
  const bool ignored = (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
  return !ignored && sigismember(&mask, SIGTTOU) == 0;
}

}  // namespace

void waitForForeground(int fd) {
  if (backgroundModesStop()) {
    // Stopped here until `fg` (a continue in the background stops it again), and only
    // then are the modes read: a drain changes nothing of the terminal.
    while (!inForeground(fd) && (tcdrain(fd) == 0 || errno == EINTR)) {
    }
    return;
  }
  while (!inForeground(fd)) poll(nullptr, 0, static_cast<int>(lookAgainEvery.count()));
}

}  // namespace rangestudy

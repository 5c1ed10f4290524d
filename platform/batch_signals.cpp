#include "platform/batch_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace rangestudy {

namespace {

constexpr std::array notedSignals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t notedSignal = 0;
// The write end of the self-pipe.
int wakeWriteFd = -1;

// Only async-signal-safe calls: a store and a write; for a second signal, the default
// action and raise.
void onEndingSignal(int signal) {
  if (notedSignal != 0) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
    return;
  }
  notedSignal = signal;
  const int savedErrno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(wakeWriteFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

int noteEndingSignals() {
  std::array<int, 2> pipeFds{};
  if (pipe2(pipeFds.data(), O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  wakeWriteFd = pipeFds[1];
  for (const int signal : notedSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the self-pipe wakes a read that waits
    sigaction(signal, &action, nullptr);
  }
  return pipeFds[0];
}

bool endingSignalNoted() { return notedSignal != 0; }

void endByNotedSignal() {
  const int signal = notedSignal;
  if (signal == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  // The calling thread's mask: the batch's workers keep theirs, and raise sends the
  // signal to this thread.
  pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
}

}  // namespace rangestudy

/*
 * Keeps an ending signal's number in one flag that can be polled while work goes on, and later
 * ends the process by that signal.
 */
#include "app/batch_signals.h"

#include <signal.h>

#include <array>
#include <csignal>

namespace rangestudy {

namespace {

constexpr std::array notedSignals{SIGINT, SIGTERM, SIGHUP};

// Zero means none came; a later signal overwrites an earlier one.
volatile std::sig_atomic_t notedSignal = 0;

// Only async-signal-safe work: one store.
void onEndingSignal(int signal) { notedSignal = signal; }

}  // namespace

void noteEndingSignals() {
  for (const int signal : notedSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting read returns
    sigaction(signal, &action, nullptr);
  }
}

bool endingSignalNoted() { return notedSignal != 0; }

void endByNotedSignal() {
  const int signal = notedSignal;
  if (signal == 0) return;
  // The default action must be back before raise, which would otherwise only run onEndingSignal
  // again.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // Raised while blocked, the signal would stay pending and the process would go on.
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
}

}  // namespace rangestudy

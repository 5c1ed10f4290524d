// The terminal's signal handlers and their shared state: see terminal_signals.h.
//
// Only async-signal-safe calls below: the handlers may run between any two instructions
// of the dialogue's thread, which changes the shared state only with the signals blocked.
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/write_all.h"

namespace rangestudy {

namespace {

// ---- State shared with the signal handlers ----------------------------------------
// The dialogue's thread changes it only while the handled signals are blocked, and the
// tone thread blocks every signal, so a handler never sees it half written.

struct SignalShared {
  int inputFd = -1;
  int outputFd = -1;
  bool hasModes = false;
  // The process leads its session, so its process group is orphaned: the kernel
  // discards the stop signals it raises, and a stop keeps the terminal.
  bool leadsSession = false;
  termios foundModes{};
  std::array<char, 64> restoreBytes{};
  std::size_t restoreLength = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
};

SignalShared shared;
volatile std::sig_atomic_t resizedFlag = 0;
volatile std::sig_atomic_t continuedFlag = 0;
volatile std::sig_atomic_t hungUpFlag = 0;
// A stop gave the terminal back and it has not been taken again: it is the shell's, and
// an ending signal leaves it as it is.
volatile std::sig_atomic_t givenBack = 0;
// The input bytes that waited, read by nobody, when a stop gave the terminal back (the
// fewest over the stops since raw mode came back); -1 when it was not given back.
volatile std::sig_atomic_t waitingWhenGivenBack = -1;
std::atomic<bool> signalsTaken{false};

// The stack the handlers run on, so that they run after the thread's own stack
// overflowed too; 64 KiB is far more than they use and room for a handler they pass a
// fault on to.
alignas(16) std::array<char, 64 * 1024> alternateStack;
bool ownAlternateStack = false;

// The signals whose default action ends the process, some with a core dump; the
// real-time signals, SIGRTMIN to SIGRTMAX, are among them too. SIGKILL cannot be caught,
// and SIGXFSZ is ignored by the program (a write past the file size limit fails).
constexpr std::array endingSignals{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP,   SIGABRT,
                                   SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2,   SIGPIPE,
                                   SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF,
                                   SIGIO,   SIGPWR,  SIGSYS};
// The faults the processor reports: the instruction that caused one runs again when
// its handler returns.
constexpr std::array faultSignals{SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

bool isEndingSignal(int signal) {
  return (signal >= SIGRTMIN && signal <= SIGRTMAX) ||
         std::find(endingSignals.begin(), endingSignals.end(), signal) != endingSignals.end();
}

bool isFaultSignal(int signal) {
  return std::find(faultSignals.begin(), faultSignals.end(), signal) != faultSignals.end();
}

bool isHandledSignal(int signal) {
  return isEndingSignal(signal) || signal == SIGTSTP || signal == SIGCONT || signal == SIGWINCH;
}

struct SavedAction {
  struct sigaction action {};
  bool installed = false;
};
std::array<SavedAction, NSIG> savedActions;

const sigset_t& handledSet() {
  static const sigset_t set = [] {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal = 1; signal < NSIG; ++signal) {
      if (isHandledSignal(signal)) sigaddset(&signals, signal);
    }
    return signals;
  }();
  return set;
}

// ---- Signal handlers: tcsetattr, tcflush, ioctl(FIONREAD), fcntl, write, sigaction,
// ---- pthread_sigmask, sigpending and raise only ---------------------------------------

// The restore bytes, without ever waiting for the terminal: the description is
// non-blocking for the write alone. A terminal that takes no output (its reader does
// not read) loses the screen output it still holds, and the restore bytes go in its
// place; one whose output is stopped gets none.
void sendRestoreBytes() {
  const int fd = shared.outputFd;
  const int flags = fcntl(fd, F_GETFL);
  if (shared.restoreLength == 0 || flags < 0) return;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (!writeAll(fd, shared.restoreBytes.data(), shared.restoreLength)) {
    tcflush(fd, TCOFLUSH);
    writeAll(fd, shared.restoreBytes.data(), shared.restoreLength);
  }
  fcntl(fd, F_SETFL, flags);
}

void restoreFromHandler() {
  if (givenBack != 0) return;
  if (shared.hasModes) tcsetattr(shared.inputFd, TCSANOW, &shared.foundModes);
  sendRestoreBytes();
}

void wakeFromHandler() {
  const int savedErrno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(shared.wakeWrite, &byte, 1);
  errno = savedErrno;
}

// Hands a fault the processor reported to the handler that was there before (a
// sanitizer's, which reports it); true when there was one.
bool passOnFault(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = savedActions[static_cast<std::size_t>(signal)].action;
  if (!isFaultSignal(signal) || info == nullptr || info->si_code <= 0) return false;
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    before.sa_sigaction(signal, info, context);
    return true;
  }
  if (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN) return false;
  before.sa_handler(signal);
  return true;
}

void setEndingHandler(int signal);

// Installed with SA_RESETHAND: the signal raised again takes its default action once the
// handler returns (a fault, the instruction run again, too). The terminal's own hang-up
// (SIGHUP from the kernel: the terminal or its session has gone) ends the input instead,
// as an end of file does; sent from outside, SIGHUP ends the process.
void onEndingSignal(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  if (signal == SIGHUP && info != nullptr && info->si_code == SI_KERNEL) {
    setEndingHandler(SIGHUP);  // SA_RESETHAND took it away
    hungUpFlag = 1;
    wakeFromHandler();
    errno = savedErrno;
    return;
  }
  restoreFromHandler();
  if (!passOnFault(signal, info, context)) raise(signal);
  errno = savedErrno;
}

// Gives the terminal back and stops inside `raise`. When the process goes on, or when the
// kernel discarded the stop, raw mode and the whole screen come back as after SIGCONT. A
// stop that is sure to be discarded (the process leads its session) keeps the terminal, so
// that no key typed meanwhile goes through the terminal's own line editing.
void onStopSignal(int) {
  const int savedErrno = errno;
  if (!shared.leadsSession) {
    int waiting = 0;
    if (!shared.hasModes || ioctl(shared.inputFd, FIONREAD, &waiting) != 0) waiting = 0;
    if (waitingWhenGivenBack < 0 || waiting < waitingWhenGivenBack) waitingWhenGivenBack = waiting;
    restoreFromHandler();
    givenBack = 1;
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(SIGTSTP, &defaultAction, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // the handler's mask comes back on return
    // A continue that came meanwhile waits, held back, and a stop would discard it: then
    // the process goes on at once instead.
    sigset_t pending;
    if (sigpending(&pending) != 0 || sigismember(&pending, SIGCONT) == 0) raise(SIGTSTP);
  }
  continuedFlag = 1;
  wakeFromHandler();
  errno = savedErrno;
}

void onContinueSignal(int) {
  continuedFlag = 1;
  wakeFromHandler();
}

void onResizeSignal(int) {
  resizedFlag = 1;
  wakeFromHandler();
}

// ---- Installing and removing the handlers -------------------------------------------

// The action for one of the handled signals, without its handler. Handlers never run
// inside one another, and they may set the modes and write even from a background process
// group (SIGTTOU blocked), so that nothing stops them.
struct sigaction actionFor(int signal) {
  struct sigaction action {};
  action.sa_mask = handledSet();
  sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  if (isEndingSignal(signal)) action.sa_flags |= SA_RESETHAND | SA_SIGINFO;
  return action;
}

void setEndingHandler(int signal) {
  struct sigaction action = actionFor(signal);
  action.sa_sigaction = onEndingSignal;
  sigaction(signal, &action, nullptr);
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action = actionFor(signal);
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
}

// Installs a handler unless the signal was ignored when the program started.
void installHandler(int signal, void (*handler)(int)) {
  SavedAction& saved = savedActions[static_cast<std::size_t>(signal)];
  if (sigaction(signal, nullptr, &saved.action) != 0) return;
  saved.installed = (saved.action.sa_flags & SA_SIGINFO) != 0 || saved.action.sa_handler != SIG_IGN;
  if (!saved.installed) return;
  if (handler == nullptr) {
    setEndingHandler(signal);
  } else {
    setHandler(signal, handler);
  }
}

void installHandlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (isEndingSignal(signal)) installHandler(signal, nullptr);
  }
  installHandler(SIGTSTP, onStopSignal);
  installHandler(SIGCONT, onContinueSignal);
  installHandler(SIGWINCH, onResizeSignal);
}

void removeHandlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    SavedAction& saved = savedActions[static_cast<std::size_t>(signal)];
    if (saved.installed) sigaction(signal, &saved.action, nullptr);
    saved.installed = false;
  }
}

// An alternate stack for the handlers, unless this thread has one already (a sanitizer
// sets up its own for the faults it reports, and the handlers then share it).
void setAlternateStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t own{};
  own.ss_sp = alternateStack.data();
  own.ss_size = alternateStack.size();
  ownAlternateStack = sigaltstack(&own, nullptr) == 0;
}

void removeAlternateStack() {
  if (!ownAlternateStack) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  ownAlternateStack = false;
}

void drainWakePipe() {
  char bytes[64];
  while (read(shared.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

// Cleared only once seen raised: a signal that comes between the look and the clear is
// taken with it, never lost.
bool takeFlag(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

SignalBlock::SignalBlock() { pthread_sigmask(SIG_BLOCK, &handledSet(), &previous_); }
SignalBlock::~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool takeTerminalSignals(const TerminalForSignals& terminal) {
  if (signalsTaken.exchange(true)) return false;
  // The handlers go in before raw mode, so that no signal can leave the terminal raw.
  SignalBlock block;
  int wake[2] = {-1, -1};
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) wake[0] = wake[1] = -1;
  shared = SignalShared{terminal.inputFd,
                        terminal.outputFd,
                        terminal.hasModes,
                        getsid(0) == getpid(),
                        terminal.foundModes,
                        {},
                        0,
                        wake[0],
                        wake[1]};
  resizedFlag = 0;
  continuedFlag = 0;
  hungUpFlag = 0;
  waitingWhenGivenBack = -1;
  givenBack = 0;
  setAlternateStack();
  installHandlers();
  return true;
}

void releaseTerminalSignals() {
  SignalBlock block;
  removeHandlers();
  removeAlternateStack();
  if (shared.wakeRead >= 0) close(shared.wakeRead);
  if (shared.wakeWrite >= 0) close(shared.wakeWrite);
  shared = SignalShared{};
  signalsTaken = false;
}

void setSignalFoundModes(const termios& modes) {
  SignalBlock block;
  shared.foundModes = modes;
}

void setSignalRestoreBytes(std::string_view bytes) {
  SignalBlock block;
  shared.restoreLength = std::min(bytes.size(), shared.restoreBytes.size());
  std::copy_n(bytes.begin(), shared.restoreLength, shared.restoreBytes.begin());
}

void markTerminalTakenAgain() {
  SignalBlock block;
  givenBack = 0;
}

void reinstallStopHandler() {
  SignalBlock block;
  if (savedActions[SIGTSTP].installed) setHandler(SIGTSTP, onStopSignal);
}

int signalWakeDescriptor() { return shared.wakeRead; }

void drainSignalWake() { drainWakePipe(); }

bool takeHungUp() { return takeFlag(hungUpFlag); }
bool takeContinued() { return takeFlag(continuedFlag); }
bool takeResized() { return takeFlag(resizedFlag); }
bool continuePending() { return continuedFlag != 0; }

int takeWaitingWhenGivenBack() {
  const int waiting = waitingWhenGivenBack;
  waitingWhenGivenBack = -1;
  return waiting;
}

}  // namespace rangestudy

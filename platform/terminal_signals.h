// The terminal's signal handlers and the state they share with the dialogue's thread.
//
// System calls: sigaction for every signal whose default action ends the process and for
// SIGTSTP, SIGCONT, SIGWINCH; sigaltstack; pthread_sigmask; sigpending; raise; pipe2 and
// close for the self-pipe that wakes the key wait. In the handlers also tcsetattr,
// tcflush(TCOFLUSH), ioctl(FIONREAD), fcntl(F_SETFL) and write.
//
// The handlers restore the terminal (modes as found, the restore bytes) before an ending
// signal takes its default action, give the terminal back on a stop, and flag a continue,
// a resize and the terminal's own hang-up for the dialogue's thread, which acts on them
// (see posix_terminal.h). They run on an alternate stack (SA_ONSTACK), the thread's own
// or, when it has none, one of theirs, so that a stack overflow (SIGSEGV) gives the
// terminal back too. Only one terminal at a time holds the signals.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

#include "platform/platform_layer.h"

namespace rangestudy {

// Keeps the handled signals away from this thread for a scope.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

// What the handlers restore, and whether a stop can give the terminal back.
struct TerminalForSignals {
  int inputFd = -1;
  int outputFd = -1;
  bool hasModes = false;  // the input is a terminal: its modes as found are restored
  termios foundModes{};
};

// Installs the handlers (a signal ignored at start stays ignored) for this terminal;
// false when another terminal holds them.
bool takeTerminalSignals(const TerminalForSignals& terminal);
// The handlers as found, the self-pipe closed; the signals are free for another terminal.
void releaseTerminalSignals();

// The modes the handlers restore, after a stop in which the shell changed them.
void setSignalFoundModes(const termios& modes);
// The bytes the handlers send to restore the screen (cut to the room they have).
void setSignalRestoreBytes(std::string_view bytes);
// The stop handler again, after a stop took its place with the default action.
void reinstallStopHandler();
// Back from a stop, the terminal is about to be taken again: from here on an ending
// signal restores it. Until then (continued in the background and waiting for the
// foreground) the terminal given back at the stop is left as the shell has it.
void markTerminalTakenAgain();

// The read end of the self-pipe the handlers write to; -1 without one.
int signalWakeDescriptor();
void drainSignalWake();

// Each of these reports whether its signal came since it was last asked, and clears it.
bool takeHungUp();
bool takeContinued();
bool takeResized();
// Whether a continue is flagged and not yet taken.
bool continuePending();
// The input bytes that waited, read by nobody, when a stop gave the terminal back (the
// fewest over the stops since the last ask); -1 when it was not given back. Clears it.
int takeWaitingWhenGivenBack();

}  // namespace rangestudy

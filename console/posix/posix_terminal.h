// The real terminal: raw keyboard input and screen output on file descriptors
// (standard input and output in the program).
//
// System calls: isatty; tcgetattr, tcsetattr(TCSANOW) (raw mode in, modes as found out);
// ioctl(TIOCGWINSZ) for the size; poll and read for keys, with a self-pipe (pipe2) that
// the signal handlers write to; write, one per frame; sigaction for SIGWINCH, SIGCONT,
// SIGTSTP, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE; pthread_sigmask; raise.
// Escape sequences: those of terminal_renderer.h.
//
// Raw mode clears ICANON, ECHO, ISIG, IEXTEN, IXON, ICRNL, BRKINT, INPCK, ISTRIP and OPOST
// (every cursor move is explicit, so no byte needs translating on the way out), sets CS8,
// VMIN 1, VTIME 0; Ctrl-C, Ctrl-Z and Ctrl-S are then ordinary keys, which the decoder
// ignores. Type-ahead is never flushed.
//
// Signals: SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGPIPE restore the terminal (tcsetattr
// and a write of the restore sequence prepared after each frame) and end the process by
// the same signal; a SIGHUP from the kernel (the terminal hung up, or its session ended)
// ends the input instead, as an end of file does. SIGTSTP restores the terminal and stops;
// on SIGCONT, or at once when the kernel discarded the stop (an orphaned process group),
// the modes are saved again, raw mode comes back and the screen is redrawn whole. SIGWINCH
// rereads the size and redraws whole. Handlers only set flags and wake the key wait; the
// redraw happens in `nextKey` (or the next `present`). A signal that was ignored at start
// stays ignored.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "console/key_decoder.h"
#include "console/posix/platform_layer.h"
#include "console/posix/terminal_renderer.h"
#include "console/terminal.h"

namespace rangestudy {

// A lone Esc is Esc once no further byte has come for this long; a key sequence arrives
// within it even over a slow link, and a person cannot type two keys within it.
inline constexpr std::chrono::milliseconds escapeDelay{100};

// `Terminal` on an input and an output descriptor, owned by the caller. Input that is
// not a terminal (a pipe, a file) is read as it is, without raw mode, a line feed there
// also counting as Enter; output that is not a terminal gets the same sequences, for a
// size of 80 x 24. Only one terminal at a time handles the signals.
class PosixTerminal : public Terminal {
 public:
  explicit PosixTerminal(int inputFd = STDIN_FILENO, int outputFd = STDOUT_FILENO);
  // Restores the terminal, if `restore` was not called.
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void present(const ScreenModel& screen) override;
  // Waits for the next key; no value once the input has ended (end of file, hang-up)
  // or the terminal was restored.
  std::optional<Key> nextKey() override;
  // Cursor shown at the model's cursor, autowrap on, scroll region reset, modes as
  // found, signal handlers as found. Does nothing the second time.
  void restore() override;

  [[nodiscard]] bool inputIsTerminal() const { return inputIsTerminal_; }
  [[nodiscard]] bool outputIsTerminal() const { return outputIsTerminal_; }

 private:
  void readSize();
  bool serviceSignals();
  void resumeAfterStop();
  void readInput();
  void endInput();
  void sendFrame(const std::string& bytes);
  void prepareSignalRestore();

  int inputFd_;
  int outputFd_;
  bool inputIsTerminal_ = false;
  bool outputIsTerminal_ = false;
  bool ownsSignals_ = false;
  bool restored_ = false;
  bool inputEnded_ = false;
  termios foundModes_{};
  termios rawModes_{};
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  const ScreenModel* lastScreen_ = nullptr;
  std::chrono::steady_clock::time_point lastByteTime_{};
};

}  // namespace rangestudy

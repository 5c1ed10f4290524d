// The real terminal: raw keyboard input and screen output on file descriptors
// (standard input and output in the program).
//
// System calls: isatty; tcgetattr, tcsetattr(TCSANOW) (raw mode in, modes as found out);
// ioctl(TIOCGWINSZ) for the size, ioctl(FIONREAD) for the input waiting; poll and read
// for keys, with the self-pipe that the signal handlers write to; write, one per frame,
// and poll(POLLOUT) to tell a hung-up terminal when a write fails; pthread_sigmask. The
// handlers and their calls: terminal_signals.h.
// Escape sequences: those of console/terminal_renderer.h.
//
// Raw mode clears ICANON, ECHO, IEXTEN, IXON, ICRNL, BRKINT, INPCK, ISTRIP and OPOST
// (every cursor move is explicit, so no byte needs translating on the way out), sets CS8,
// NOFLSH, VMIN 1, VTIME 0. ISIG stays on: the terminal's interrupt, quit and suspend
// keys (Ctrl-C, Ctrl-\, Ctrl-Z unless the modes say otherwise) send their signals and
// never reach the decoder; Ctrl-S and the other control keys are ordinary keys, which the
// decoder ignores. Type-ahead is never flushed. Bytes that waited in the input when raw
// mode came in were translated by the terminal's cooked modes, so a line feed among them
// is an Enter (when those modes turned carriage returns into line feeds).
//
// Signals: every signal whose default action ends the process (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, the real-time signals, the faults SIGSEGV,
// SIGABRT, SIGBUS, ... ) restores the terminal and ends the process by the same signal,
// with the core dump its default makes; a fault the processor reported goes to the
// handler that was there before, when there was one (a sanitizer's). Restoring sets the
// modes as found and sends the restore sequence, prepared before each frame is sent,
// without ever waiting: when the terminal takes no output, the screen output it still
// holds is discarded first. A SIGHUP from the kernel (the terminal hung up, or its
// session ended) ends the input instead, as an end of file does. SIGTSTP restores the
// terminal and stops; on SIGCONT, or at once when the kernel discarded the stop, the
// modes are saved again, raw mode comes back and the screen is redrawn whole (continued
// in the background, only once it has the foreground again: foreground_wait.h; an ending
// signal meanwhile leaves the shell's modes alone). The same wait comes first at the
// start, so a background start touches nothing of the terminal until `fg`. A process
// that leads its session has an orphaned process group, whose stops the kernel always
// discards: there SIGTSTP keeps the terminal and only redraws. SIGWINCH rereads the size
// and redraws whole. Handlers only set flags and wake the key wait; the redraw happens in
// `nextKey` (or the next `present`). A signal that was ignored at start stays ignored.
//
// Output that fails (a full disk, /dev/full, EIO from a terminal that did not hang up;
// never EAGAIN or EINTR, which are waited out) ends the input there: the run ends as at
// the input's end, and `outputError` tells the caller why.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "console/key_decoder.h"
#include "console/terminal.h"
#include "console/terminal_renderer.h"
#include "platform/platform_layer.h"

namespace rangestudy {

// A lone Esc is Esc once no further byte has come for this long; a key sequence arrives
// within it even over a slow link, and a person cannot type two keys within it.
inline constexpr std::chrono::milliseconds escapeDelay{100};

// Stretches of a terminal's input, counted in bytes from its first, that went through its
// line discipline (typed while it was not in raw mode).
class TranslatedStretches {
 public:
  // Bytes `from` up to `to` (not included); the stretches come in order.
  void add(std::uint64_t from, std::uint64_t to);
  // Whether the byte at `offset` lies in a stretch. Asked in increasing order, which lets
  // the stretches before it go.
  bool contains(std::uint64_t offset);

 private:
  std::deque<std::pair<std::uint64_t, std::uint64_t>> stretches_;
};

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

  // The error number of the write that found the screen could not be written (any
  // error but EAGAIN and EINTR, a hang-up aside: that ends the input); 0 while it can.
  // From then on nothing more is sent and `nextKey` gives no key.
  [[nodiscard]] int outputError() const { return outputError_; }

  [[nodiscard]] bool inputIsTerminal() const { return inputIsTerminal_; }
  [[nodiscard]] bool outputIsTerminal() const { return outputIsTerminal_; }

 private:
  void readSize();
  bool serviceSignals();
  void resumeAfterStop();
  void enterRawMode(const termios& typedIn, int untranslated);
  [[nodiscard]] std::size_t readableBytes(std::size_t limit) const;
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
  int outputError_ = 0;
  termios foundModes_{};
  termios rawModes_{};
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  TranslatedStretches translated_;
  std::uint64_t bytesRead_ = 0;  // from the input terminal
  const ScreenModel* lastScreen_ = nullptr;
  std::chrono::steady_clock::time_point lastByteTime_{};
};

}  // namespace rangestudy

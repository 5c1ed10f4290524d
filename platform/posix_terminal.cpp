// The real terminal. System calls: see posix_terminal.h; the signal handlers:
// terminal_signals.h; escape sequences: terminal_renderer.h.
#include "platform/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string_view>

#include "platform/foreground_wait.h"
#include "platform/terminal_signals.h"
#include "platform/write_all.h"

namespace rangestudy {

namespace {

using Clock = std::chrono::steady_clock;

// The input bytes waiting to be read; 0 when the descriptor cannot tell.
int waitingInput(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : 0;
}

// ---- Modes and output -------------------------------------------------------------

termios rawFrom(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // ISIG stays: the terminal's own keys (Ctrl-C, Ctrl-\, Ctrl-Z as the modes have them)
  // still send their signals, and keep what was typed ahead of them (NOFLSH).
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_lflag |= NOFLSH;
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  // No output processing: every byte goes out as sent (the renderer writes its own CR).
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

bool hasTerminalModes(int fd) {
  termios modes{};
  return isatty(fd) == 1 && tcgetattr(fd, &modes) == 0;
}

// All of `bytes`, across partial writes, EINTR and a non-blocking descriptor, which it
// waits on when full (writeAll gives up there instead).
bool writeAllWaiting(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd entry{fd, POLLOUT, 0};
      poll(&entry, 1, -1);
    } else if (!(written < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

// The terminal behind the descriptor has hung up (its writes then fail with EIO).
bool hungUp(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP) != 0;
}

}  // namespace

// ---- PosixTerminal ----------------------------------------------------------------

PosixTerminal::PosixTerminal(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      inputIsTerminal_(hasTerminalModes(inputFd)),
      outputIsTerminal_(isatty(outputFd) == 1),
      decoder_(!inputIsTerminal_) {
  // Started in the background: nothing of the terminal is touched before it is ours.
  if (inputIsTerminal_ || outputIsTerminal_)
    waitForForeground(inputIsTerminal_ ? inputFd_ : outputFd_);
  if (inputIsTerminal_) tcgetattr(inputFd_, &foundModes_);
  readSize();
  // The handlers go in before raw mode, so that no signal can leave the terminal raw.
  ownsSignals_ = (inputIsTerminal_ || outputIsTerminal_) &&
                 takeTerminalSignals({inputFd_, outputFd_, inputIsTerminal_, foundModes_});
  if (inputIsTerminal_) enterRawMode(foundModes_, 0);
}

PosixTerminal::~PosixTerminal() { restore(); }

void PosixTerminal::present(const ScreenModel& screen) {
  if (restored_) return;
  lastScreen_ = &screen;
  serviceSignals();
  sendFrame(renderer_.render(screen));
}

std::optional<Key> PosixTerminal::nextKey() {
  if (restored_) return std::nullopt;
  for (;;) {
    // A resize or continue that came along with a key is redrawn before the key goes back.
    if (serviceSignals() && lastScreen_ != nullptr) sendFrame(renderer_.render(*lastScreen_));
    // Nothing typed counts once the screen cannot show it, type-ahead included.
    if (outputError_ != 0) return std::nullopt;
    if (std::optional<Key> key = decoder_.takeKey()) return key;
    if (inputEnded_) return std::nullopt;
    int timeoutMs = -1;
    if (decoder_.awaitingMore()) {
      // Past the delay the wait takes no time: bytes already there still belong to the
      // sequence, however long the dialogue took to come back for them.
      const Clock::duration left = lastByteTime_ + escapeDelay - Clock::now();
      timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
          std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0));
    }
    pollfd entries[2] = {{inputFd_, POLLIN, 0},
                         {ownsSignals_ ? signalWakeDescriptor() : -1, POLLIN, 0}};
    const int ready = poll(entries, 2, timeoutMs);
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) endInput();
      continue;
    }
    if (ready == 0) {
      decoder_.expireDelay();  // the delay passed and no byte came
      continue;
    }
    if (entries[1].revents != 0) drainSignalWake();
    if (entries[0].revents != 0) readInput();
  }
}

void PosixTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  // Sent with the signals let through: a terminal that does not read can hold this up,
  // and a signal that ends the process meanwhile sends the same bytes without waiting.
  if (lastScreen_ != nullptr) writeAllWaiting(outputFd_, renderer_.restoreSequence(*lastScreen_));
  // Signals that come from here on are delivered once the old handlers are back.
  SignalBlock block;
  if (inputIsTerminal_) tcsetattr(inputFd_, TCSANOW, &foundModes_);
  if (ownsSignals_) {
    releaseTerminalSignals();
    ownsSignals_ = false;
  }
}

// The terminal's size from the output; 80 x 24 when it is no terminal or gives none.
void PosixTerminal::readSize() {
  winsize size{};
  if (outputIsTerminal_ && ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
      size.ws_col > 0) {
    renderer_.resize(size.ws_row, size.ws_col);
  } else {
    renderer_.resize(windowRows, lineWidth);
  }
}

// Acts on what the handlers flagged; true when the screen must be redrawn whole.
bool PosixTerminal::serviceSignals() {
  if (!ownsSignals_) return false;
  if (takeHungUp()) endInput();
  bool redraw = false;
  if (takeContinued()) {
    resumeAfterStop();
    redraw = true;
  }
  if (takeResized()) {
    readSize();
    redraw = true;
  }
  return redraw;
}

// Raw mode from the modes the terminal had, in which the input now waiting was typed:
// when they turned carriage returns into line feeds, the line feeds among those bytes
// (from the `untranslated` first ones on, which came before) are Enter.
void PosixTerminal::enterRawMode(const termios& typedIn, int untranslated) {
  rawModes_ = rawFrom(typedIn);
  tcsetattr(inputFd_, TCSANOW, &rawModes_);
  if ((typedIn.c_iflag & ICRNL) == 0 || (typedIn.c_iflag & IGNCR) != 0) return;
  const int waiting = waitingInput(inputFd_);
  translated_.add(bytesRead_ + static_cast<std::uint64_t>(std::min(untranslated, waiting)),
                  bytesRead_ + static_cast<std::uint64_t>(waiting));
}

// Back from a stop: the modes as they are now become the ones to restore (unless they
// are still our raw modes, as after a SIGSTOP or a stop that kept the terminal), raw mode
// again, everything redrawn.
void PosixTerminal::resumeAfterStop() {
  // Continued in the background (`bg`): the modes are read and raw mode set only once the
  // terminal is ours again (the process stops at the raw mode, or waits here with SIGTTOU
  // ignored), and a signal that ends the process meanwhile (`kill %1`) ends it.
  if (inputIsTerminal_) waitForForeground(inputFd_);
  termios current{};
  bool modesChanged = false;
  int waitingWhenGivenBack = -1;
  {
    SignalBlock block;  // no stop's handler between taking the count and the modes
    waitingWhenGivenBack = takeWaitingWhenGivenBack();
    reinstallStopHandler();
    markTerminalTakenAgain();
    if (inputIsTerminal_ && tcgetattr(inputFd_, &current) == 0 && !sameModes(current, rawModes_)) {
      modesChanged = true;
      foundModes_ = current;
      setSignalFoundModes(current);
    }
  }
  if (modesChanged) {
    enterRawMode(current, std::max(waitingWhenGivenBack, 0));
  } else if (inputIsTerminal_) {
    tcsetattr(inputFd_, TCSANOW, &rawModes_);
  }
  renderer_.invalidate();
}

// How many bytes to read now, at most `limit`. On a terminal, nothing is read while a
// stop is still to be acted on, so that bytes typed while the terminal was given back
// are known as such when they are read; and no more than wait there, so that the read
// returns at once (none waiting: an end of file or a hang-up, which it reports).
std::size_t PosixTerminal::readableBytes(std::size_t limit) const {
  if (!inputIsTerminal_) return limit;
  if (ownsSignals_ && continuePending()) return 0;
  const int waiting = waitingInput(inputFd_);
  return waiting > 0 ? std::min(static_cast<std::size_t>(waiting), limit) : limit;
}

void PosixTerminal::readInput() {
  unsigned char bytes[256];
  ssize_t count = 0;
  {
    // No stop's handler between the look at the flags and the read.
    SignalBlock block;
    const std::size_t readable = readableBytes(sizeof bytes);
    if (readable == 0) return;
    count = read(inputFd_, bytes, readable);
  }
  if (count > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      const bool translated = translated_.contains(bytesRead_++);
      decoder_.feed(bytes[i], translated ? ByteOrigin::translated : ByteOrigin::raw);
    }
    lastByteTime_ = Clock::now();
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  endInput();  // 0: end of file; EIO and the like: the terminal hung up
}

void PosixTerminal::endInput() {
  decoder_.expireDelay();  // an Esc typed last still counts
  inputEnded_ = true;
}

void PosixTerminal::sendFrame(const std::string& bytes) {
  if (outputError_ != 0) return;
  // What a handler sends is ready before the frame's first byte can change the terminal.
  prepareSignalRestore();
  if (writeAllWaiting(outputFd_, bytes)) return;
  const int error = errno;
  // A frame that did not get through leaves the terminal unknown: redraw it whole next time.
  renderer_.invalidate();
  // A terminal that hung up has ended the input as well: that is the run's end. Any other
  // failure ends the input here, and the run ends as at the input's end.
  if (!hungUp(outputFd_)) outputError_ = error != 0 ? error : EIO;
  endInput();
}

// The restore sequence for the handlers, ready for the model as it now stands (the
// frame that shows it already rendered).
void PosixTerminal::prepareSignalRestore() {
  if (!ownsSignals_ || lastScreen_ == nullptr) return;
  setSignalRestoreBytes(renderer_.restoreSequence(*lastScreen_));
}

void TranslatedStretches::add(std::uint64_t from, std::uint64_t to) {
  if (from >= to) return;
  if (!stretches_.empty() && stretches_.back().second >= from) {
    stretches_.back().second = std::max(stretches_.back().second, to);
  } else {
    stretches_.emplace_back(from, to);
  }
}

bool TranslatedStretches::contains(std::uint64_t offset) {
  while (!stretches_.empty() && stretches_.front().second <= offset) stretches_.pop_front();
  return !stretches_.empty() && stretches_.front().first <= offset;
}

}  // namespace rangestudy

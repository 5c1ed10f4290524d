// The real terminal. System calls and signals: see posix_terminal.h; escape sequences:
// see terminal_renderer.h.
#include "console/posix/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>

namespace rangestudy {

namespace {

using Clock = std::chrono::steady_clock;

// ---- State shared with the signal handlers ----------------------------------------
// The dialogue's thread changes it only while the handled signals are blocked, and the
// tone thread blocks every signal, so a handler never sees it half written.

struct SignalShared {
  int inputFd = -1;
  int outputFd = -1;
  bool hasModes = false;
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
std::atomic<bool> signalsTaken{false};

constexpr std::array endingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE};
constexpr std::array handledSignals{SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,
                                    SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH};

struct SavedAction {
  struct sigaction action {};
  bool installed = false;
};
std::array<SavedAction, handledSignals.size()> savedActions;

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : handledSignals) sigaddset(&set, signal);
  return set;
}

// Keeps the handled signals away from this thread for a scope.
class SignalBlock {
 public:
  SignalBlock() {
    const sigset_t set = handledSet();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

// ---- Signal handlers: tcsetattr, write, sigaction, pthread_sigmask and raise only ----

void writeFromHandler(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void restoreFromHandler() {
  const int savedErrno = errno;
  if (shared.hasModes) tcsetattr(shared.inputFd, TCSANOW, &shared.foundModes);
  writeFromHandler(shared.outputFd, shared.restoreBytes.data(), shared.restoreLength);
  errno = savedErrno;
}

void wakeFromHandler() {
  const int savedErrno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(shared.wakeWrite, &byte, 1);
  errno = savedErrno;
}

// Installed with SA_RESETHAND: the re-raised signal takes its default action once the
// handler returns.
void onEndingSignal(int signal) {
  restoreFromHandler();
  raise(signal);
}

void setHangUpHandler();

// The terminal's own hang-up (SIGHUP from the kernel: the terminal or its session has
// gone) ends the input, as an end of file does; sent from outside, SIGHUP ends the process.
void onHangUpSignal(int signal, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_KERNEL) {
    setHangUpHandler();  // SA_RESETHAND took it away
    hungUpFlag = 1;
    wakeFromHandler();
    return;
  }
  onEndingSignal(signal);
}

// Gives the terminal back and stops inside `raise`. When the process goes on, or when the
// kernel discarded the stop (it does for an orphaned process group), raw mode and the
// whole screen come back as after SIGCONT.
void onStopSignal(int) {
  restoreFromHandler();
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(SIGTSTP, &defaultAction, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // the handler's mask comes back on return
  raise(SIGTSTP);
  continuedFlag = 1;
  wakeFromHandler();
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

std::size_t slotOf(int signal) {
  return static_cast<std::size_t>(std::find(handledSignals.begin(), handledSignals.end(), signal) -
                                  handledSignals.begin());
}

// The action for one of the handled signals, without its handler.
struct sigaction actionFor(int signal) {
  struct sigaction action {};
  action.sa_mask = handledSet();  // handlers never run inside one another
  action.sa_flags = SA_RESTART;
  if (std::find(endingSignals.begin(), endingSignals.end(), signal) != endingSignals.end()) {
    action.sa_flags |= SA_RESETHAND;
  }
  return action;
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action = actionFor(signal);
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
}

// SIGHUP's handler needs to know who sent it.
void setHangUpHandler() {
  struct sigaction action = actionFor(SIGHUP);
  action.sa_sigaction = onHangUpSignal;
  action.sa_flags |= SA_SIGINFO;
  sigaction(SIGHUP, &action, nullptr);
}

// Installs a handler unless the signal was ignored when the program started.
void installHandler(int signal, void (*handler)(int)) {
  SavedAction& saved = savedActions[slotOf(signal)];
  sigaction(signal, nullptr, &saved.action);
  saved.installed = (saved.action.sa_flags & SA_SIGINFO) != 0 || saved.action.sa_handler != SIG_IGN;
  if (!saved.installed) return;
  if (signal == SIGHUP) {
    setHangUpHandler();
  } else {
    setHandler(signal, handler);
  }
}

void installHandlers() {
  for (int signal : endingSignals) installHandler(signal, onEndingSignal);
  installHandler(SIGTSTP, onStopSignal);
  installHandler(SIGCONT, onContinueSignal);
  installHandler(SIGWINCH, onResizeSignal);
}

void removeHandlers() {
  for (std::size_t slot = 0; slot < handledSignals.size(); ++slot) {
    if (savedActions[slot].installed)
      sigaction(handledSignals[slot], &savedActions[slot].action, nullptr);
    savedActions[slot].installed = false;
  }
}

void drainWakePipe() {
  char bytes[64];
  while (read(shared.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

// ---- Modes and output -------------------------------------------------------------

termios rawFrom(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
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

// All of `bytes`, across partial writes, EINTR and a non-blocking descriptor.
bool writeAll(int fd, std::string_view bytes) {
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

}  // namespace

// ---- PosixTerminal ----------------------------------------------------------------

PosixTerminal::PosixTerminal(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      inputIsTerminal_(hasTerminalModes(inputFd)),
      outputIsTerminal_(isatty(outputFd) == 1),
      decoder_(!inputIsTerminal_) {
  if (inputIsTerminal_) tcgetattr(inputFd_, &foundModes_);
  readSize();
  ownsSignals_ = (inputIsTerminal_ || outputIsTerminal_) && !signalsTaken.exchange(true);
  if (ownsSignals_) {
    // The handlers go in before raw mode, so that no signal can leave the terminal raw.
    SignalBlock block;
    int wake[2] = {-1, -1};
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) wake[0] = wake[1] = -1;
    shared =
        SignalShared{inputFd_, outputFd_, inputIsTerminal_, foundModes_, {}, 0, wake[0], wake[1]};
    resizedFlag = 0;
    continuedFlag = 0;
    hungUpFlag = 0;
    installHandlers();
  }
  if (inputIsTerminal_) {
    rawModes_ = rawFrom(foundModes_);
    tcsetattr(inputFd_, TCSANOW, &rawModes_);
  }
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
    pollfd entries[2] = {{inputFd_, POLLIN, 0}, {ownsSignals_ ? shared.wakeRead : -1, POLLIN, 0}};
    const int ready = poll(entries, 2, timeoutMs);
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) endInput();
      continue;
    }
    if (ready == 0) {
      decoder_.expireDelay();  // the delay passed and no byte came
      continue;
    }
    if (entries[1].revents != 0) drainWakePipe();
    if (entries[0].revents != 0) readInput();
  }
}

void PosixTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  // Signals that come meanwhile are delivered once the old handlers are back.
  SignalBlock block;
  if (lastScreen_ != nullptr) writeAll(outputFd_, renderer_.restoreSequence(*lastScreen_));
  if (inputIsTerminal_) tcsetattr(inputFd_, TCSANOW, &foundModes_);
  if (ownsSignals_) {
    removeHandlers();
    if (shared.wakeRead >= 0) close(shared.wakeRead);
    if (shared.wakeWrite >= 0) close(shared.wakeWrite);
    shared = SignalShared{};
    ownsSignals_ = false;
    signalsTaken = false;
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
  if (hungUpFlag != 0) {
    hungUpFlag = 0;
    endInput();
  }
  bool redraw = false;
  if (continuedFlag != 0) {
    continuedFlag = 0;
    resumeAfterStop();
    redraw = true;
  }
  if (resizedFlag != 0) {
    resizedFlag = 0;
    readSize();
    redraw = true;
  }
  return redraw;
}

// Back from a stop: the modes as they are now become the ones to restore (unless they
// are still our raw modes, as after a SIGSTOP), raw mode again, everything redrawn.
void PosixTerminal::resumeAfterStop() {
  SignalBlock block;
  if (savedActions[slotOf(SIGTSTP)].installed) setHandler(SIGTSTP, onStopSignal);
  if (inputIsTerminal_) {
    termios current{};
    if (tcgetattr(inputFd_, &current) == 0 && !sameModes(current, rawModes_)) {
      foundModes_ = current;
      shared.foundModes = current;
      rawModes_ = rawFrom(current);
    }
    tcsetattr(inputFd_, TCSANOW, &rawModes_);
  }
  renderer_.invalidate();
}

void PosixTerminal::readInput() {
  unsigned char bytes[256];
  const ssize_t count = read(inputFd_, bytes, sizeof bytes);
  if (count > 0) {
    for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i]);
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
  // A frame that did not get through leaves the terminal unknown: redraw it whole next time.
  if (!writeAll(outputFd_, bytes)) renderer_.invalidate();
  prepareSignalRestore();
}

// The restore sequence for the handlers, ready for the model as it now stands.
void PosixTerminal::prepareSignalRestore() {
  if (!ownsSignals_ || lastScreen_ == nullptr) return;
  const std::string bytes = renderer_.restoreSequence(*lastScreen_);
  SignalBlock block;
  shared.restoreLength = std::min(bytes.size(), shared.restoreBytes.size());
  std::copy_n(bytes.begin(), shared.restoreLength, shared.restoreBytes.begin());
}

}  // namespace rangestudy

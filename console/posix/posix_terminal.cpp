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

#include "console/posix/write_all.h"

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
// The input bytes that waited, read by nobody, when a stop gave the terminal back (the
// fewest over the stops since raw mode came back); -1 when it was not given back.
volatile std::sig_atomic_t waitingWhenGivenBack = -1;
std::atomic<bool> signalsTaken{false};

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

// Keeps the handled signals away from this thread for a scope.
class SignalBlock {
 public:
  SignalBlock() { pthread_sigmask(SIG_BLOCK, &handledSet(), &previous_); }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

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
  action.sa_flags = SA_RESTART;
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

void drainWakePipe() {
  char bytes[64];
  while (read(shared.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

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
        SignalShared{inputFd_, outputFd_, inputIsTerminal_, getsid(0) == getpid(), foundModes_, {},
                     0,        wake[0],   wake[1]};
    resizedFlag = 0;
    continuedFlag = 0;
    hungUpFlag = 0;
    waitingWhenGivenBack = -1;
    installHandlers();
  }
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
  // Sent with the signals let through: a terminal that does not read can hold this up,
  // and a signal that ends the process meanwhile sends the same bytes without waiting.
  if (lastScreen_ != nullptr) writeAllWaiting(outputFd_, renderer_.restoreSequence(*lastScreen_));
  // Signals that come from here on are delivered once the old handlers are back.
  SignalBlock block;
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
  termios current{};
  bool modesChanged = false;
  {
    SignalBlock block;
    if (savedActions[SIGTSTP].installed) setHandler(SIGTSTP, onStopSignal);
    if (inputIsTerminal_ && tcgetattr(inputFd_, &current) == 0 && !sameModes(current, rawModes_)) {
      modesChanged = true;
      foundModes_ = current;
      shared.foundModes = current;
    }
  }
  // Raw mode with the signals let through: continued in the background (`bg`), the
  // process stops here until it is in the foreground again, and a signal that ends it
  // meanwhile (`kill %1`) must end it.
  if (modesChanged) {
    enterRawMode(current, std::max(int{waitingWhenGivenBack}, 0));
  } else if (inputIsTerminal_) {
    tcsetattr(inputFd_, TCSANOW, &rawModes_);
  }
  waitingWhenGivenBack = -1;
  renderer_.invalidate();
}

// How many bytes to read now, at most `limit`. On a terminal, nothing is read while a
// stop is still to be acted on, so that bytes typed while the terminal was given back
// are known as such when they are read; and no more than wait there, so that the read
// returns at once (none waiting: an end of file or a hang-up, which it reports).
std::size_t PosixTerminal::readableBytes(std::size_t limit) const {
  if (!inputIsTerminal_) return limit;
  if (ownsSignals_ && continuedFlag != 0) return 0;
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
  // What a handler sends is ready before the frame's first byte can change the terminal.
  prepareSignalRestore();
  // A frame that did not get through leaves the terminal unknown: redraw it whole next time.
  if (!writeAllWaiting(outputFd_, bytes)) renderer_.invalidate();
}

// The restore sequence for the handlers, ready for the model as it now stands (the
// frame that shows it already rendered).
void PosixTerminal::prepareSignalRestore() {
  if (!ownsSignals_ || lastScreen_ == nullptr) return;
  const std::string bytes = renderer_.restoreSequence(*lastScreen_);
  SignalBlock block;
  shared.restoreLength = std::min(bytes.size(), shared.restoreBytes.size());
  std::copy_n(bytes.begin(), shared.restoreLength, shared.restoreBytes.begin());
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

#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace rangestudy::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Throws with the text of errno; for set-up steps that must not fail.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Milliseconds left until the deadline, never negative.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Keeps the test process alive when it writes into the pipe of a child that has ended.
void ignoreBrokenPipes() {
  static const bool done = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

// The argument and environment vectors of execve, built before the fork.
struct ExecArguments {
  std::vector<std::string> environment = cleanEnvironment();
  std::vector<char*> argv;
  std::vector<char*> envp;

  explicit ExecArguments(const std::string& program) {
    argv = {const_cast<char*>(program.c_str()), nullptr};
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }
};

// In the child: default signal handling and an empty signal mask, as a fresh login has;
// no core files from the runs that a signal ends.
void resetSignals() {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the child: the standard descriptors from the given ones, all others closed, then exec.
[[noreturn]] void execWith(int in, int out, const ExecArguments& args) {
  if (in != 0) dup2(in, 0);
  if (out != 1) dup2(out, 1);
  dup2(out, 2);
  close_range(3, ~0U, 0);
  execve(args.argv[0], args.argv.data(), args.envp.data());
  _exit(127);
}

// A descriptor that becomes readable when the process ends, or -1 where there is none.
int openPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

ProcessEnd decodeStatus(int status) {
  if (WIFEXITED(status)) return ProcessEnd::exitedWith(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return ProcessEnd::killedBy(WTERMSIG(status));
  return {};
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Appends what the descriptor holds now; false at its end (or on an error).
bool readInto(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) {
  if (end.running) return out << "still running";
  if (end.signal != 0) return out << "killed by signal " << end.signal;
  return out << "exit status " << end.exitCode;
}

std::vector<std::string> cleanEnvironment() {
  std::vector<std::string> environment = {"TERM=xterm-256color", "PATH=/usr/bin:/bin", "LC_ALL=C"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

std::string termiosDifference(const termios& expected, const termios& actual) {
  std::ostringstream out;
  out << std::hex;
  const auto field = [&](const char* name, unsigned long a, unsigned long b) {
    if (a != b) out << name << " was 0x" << a << ", is 0x" << b << "; ";
  };
  field("c_iflag", expected.c_iflag, actual.c_iflag);
  field("c_oflag", expected.c_oflag, actual.c_oflag);
  field("c_cflag", expected.c_cflag, actual.c_cflag);
  field("c_lflag", expected.c_lflag, actual.c_lflag);
  field("c_line", expected.c_line, actual.c_line);
  field("ispeed", cfgetispeed(&expected), cfgetispeed(&actual));
  field("ospeed", cfgetospeed(&expected), cfgetospeed(&actual));
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i])
      out << "c_cc[" << std::dec << i << std::hex << "] was 0x" << int{expected.c_cc[i]}
          << ", is 0x" << int{actual.c_cc[i]} << "; ";
  }
  return out.str();
}

PtySession::PtySession(const std::string& program, PtyOptions options)
    : screen_(options.rows, options.columns) {
  ignoreBrokenPipes();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
  if (tcgetattr(slave_, &termiosBefore_) != 0) fail("tcgetattr");
  setNonBlocking(master_);
  start(program, options.input);
}

PtySession::~PtySession() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reapIfEnded(true);
  }
  closeFd(inputPipe_);
  closeFd(pidFd_);
  closeFd(master_);
  closeFd(slave_);
}

void PtySession::start(const std::string& program, InputSource input) {
  const ExecArguments args(program);
  int pipeEnds[2] = {-1, -1};
  if (input == InputSource::pipe && pipe2(pipeEnds, O_CLOEXEC) != 0) fail("pipe");
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    resetSignals();
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    execWith(input == InputSource::pipe ? pipeEnds[0] : slave_, slave_, args);
  }
  if (input == InputSource::pipe) {
    close(pipeEnds[0]);
    inputPipe_ = pipeEnds[1];
    setNonBlocking(inputPipe_);
  }
  pidFd_ = openPidFd(pid_);
}

void PtySession::closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void PtySession::accept(std::string_view bytes) {
  if (bytes.empty()) return;
  output_.append(bytes);
  screen_.feed(bytes);
  // Answers to the program's queries go back as a real terminal sends them; when the
  // program has gone meanwhile they are lost, as they would be there.
  const std::string replies = screen_.takeReplies();
  if (!replies.empty() && !reaped_) {
    [[maybe_unused]] const ssize_t sent = write(master_, replies.data(), replies.size());
  }
}

void PtySession::readAvailable() {
  std::string bytes;
  readInto(master_, bytes);
  accept(bytes);
}

void PtySession::reapIfEnded(bool block) {
  if (reaped_ || pid_ <= 0) return;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_) {
    reaped_ = true;
    end_ = decodeStatus(status);
  }
}

void PtySession::pollOnce(int timeoutMs, bool wantWrite, int writeFd) {
  // Without a process descriptor the end of the child is noticed by a short tick.
  if (pidFd_ < 0 && !reaped_ && timeoutMs > 20) timeoutMs = 20;
  pollfd fds[3] = {{master_, POLLIN, 0}, {pidFd_, POLLIN, 0}, {writeFd, POLLOUT, 0}};
  if (reaped_) fds[1].fd = -1;
  if (!wantWrite) fds[2].fd = -1;
  poll(fds, 3, timeoutMs);
  readAvailable();
  reapIfEnded(false);
  if (reaped_) readAvailable();
}

void PtySession::type(std::string_view bytes) {
  const int fd = inputPipe_ >= 0 ? inputPipe_ : master_;
  const auto deadline = Clock::now() + defaultWaitTimeout;
  while (!bytes.empty() && !reaped_ && Clock::now() < deadline) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    pollOnce(millisecondsLeft(deadline), true, fd);
  }
  readAvailable();
}

void PtySession::closeInput() { closeFd(inputPipe_); }

bool PtySession::waitFor(const std::function<bool(const VtermScreen&)>& ready,
                         std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  readAvailable();
  for (;;) {
    if (ready(screen_)) return true;
    if (reaped_ || Clock::now() >= deadline) return false;
    pollOnce(millisecondsLeft(deadline), false, -1);
  }
}

bool PtySession::waitForRow(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor(
      [&](const VtermScreen& s) {
        if (row >= s.rows()) return false;
        std::string line = s.row(row);
        line.erase(line.find_last_not_of(' ') + 1);
        return line == text;
      },
      timeout);
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([&](const VtermScreen& s) { return s.text().find(text) != std::string::npos; },
                 timeout);
}

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  screen_.resize(rows, columns);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

void PtySession::signal(int signalNumber) {
  if (!reaped_ && pid_ > 0) kill(pid_, signalNumber);
}

ProcessEnd PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reaped_ && Clock::now() < deadline) pollOnce(millisecondsLeft(deadline), false, -1);
  if (!reaped_) {
    kill(pid_, SIGKILL);
    reapIfEnded(true);
    readAvailable();
    return {};
  }
  readAvailable();
  return end_;
}

termios PtySession::currentTermios() const {
  termios now{};
  if (tcgetattr(slave_, &now) != 0) fail("tcgetattr");
  return now;
}

namespace {

// Waits for the process to end until the deadline; kills it and reports it running then.
ProcessEnd waitForEnd(pid_t pid, Clock::time_point deadline) {
  const int pidFd = openPidFd(pid);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (pidFd >= 0) close(pidFd);
      return {};
    }
    pollfd fds[1] = {{pidFd, POLLIN, 0}};
    poll(fds, 1, pidFd >= 0 ? millisecondsLeft(deadline) : 20);
  }
  if (pidFd >= 0) close(pidFd);
  return decodeStatus(status);
}

// A scripted run whose output goes into a pipe: no terminal anywhere.
ScriptedRun runScriptedIntoPipe(const std::string& program, std::string_view input,
                                std::chrono::milliseconds timeout) {
  ignoreBrokenPipes();
  const ExecArguments args(program);
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) fail("pipe");
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    resetSignals();
    setsid();
    execWith(in[0], out[1], args);
  }
  close(in[0]);
  close(out[1]);
  setNonBlocking(in[1]);
  setNonBlocking(out[0]);
  ScriptedRun run;
  const auto deadline = Clock::now() + timeout;
  bool outputOpen = true;
  while (outputOpen && Clock::now() < deadline) {
    if (in[1] >= 0 && input.empty()) {
      close(in[1]);
      in[1] = -1;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    poll(fds, 2, millisecondsLeft(deadline));
    outputOpen = readInto(out[0], run.output);
    if (in[1] >= 0 && (fds[1].revents & (POLLOUT | POLLERR)) != 0) {
      const ssize_t n = write(in[1], input.data(), input.size());
      if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
      if (n < 0 && errno == EPIPE) input = {};
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  run.end = waitForEnd(pid, deadline);
  return run;
}

}  // namespace

ScriptedRun runScripted(const std::string& program, std::string_view input, ScriptOutput output,
                        std::chrono::milliseconds timeout) {
  if (output == ScriptOutput::pipe) return runScriptedIntoPipe(program, input, timeout);
  PtySession session(program, {24, 80, InputSource::pipe});
  session.type(input);
  session.closeInput();
  ScriptedRun run;
  run.end = session.waitExit(timeout);
  run.output = session.output();
  run.screen = session.screen().text();
  return run;
}

}  // namespace rangestudy::testing

#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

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

// In the child: the standard descriptors from the given ones (standard error on `out`
// unless `err` names another), all others closed, then exec.
[[noreturn]] void execWith(int in, int out, const ExecArguments& args, int err = -1) {
  if (in != 0) dup2(in, 0);
  if (out != 1) dup2(out, 1);
  dup2(err >= 0 ? err : out, 2);
  close_range(3, ~0U, 0);
  for (const int fd : args.closedDescriptors) close(fd);
  for (const int signal : args.ignoredSignals) std::signal(signal, SIG_IGN);
  for (const auto& [resource, soft] : args.limits) {
    rlimit limit{};
    getrlimit(resource, &limit);
    limit.rlim_cur = soft;
    setrlimit(resource, &limit);
  }
  execve(args.argv[0], args.argv.data(), args.envp.data());
  _exit(127);
}

// In the parent of a job: ends as the job ended, by the same exit status or signal.
[[noreturn]] void endAsJobEnded(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    kill(getpid(), signal);
    _exit(128 + signal);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// What the parent of a job gives the foreground to on SIGUSR1, as `fg` does.
int jobTerminal = -1;
pid_t jobGroup = -1;

void onForegroundRequest(int) {
  tcsetpgrp(jobTerminal, jobGroup);
  kill(-jobGroup, SIGCONT);
}

// How the session leader that stands for the shell starts its job.
struct JobWiring {
  int terminal;
  int in;
  int out;
  int events;
  bool takeTerminalOnStop;
  bool background;
};

// In the session leader that stands for the shell: starts the program in a process group
// of its own, puts that group in the terminal's foreground (unless it starts in the
// background: then on SIGUSR1), tells the test its process id and each of its stops
// (taking the foreground back then, if `takeTerminalOnStop`), and ends as the program ends.
[[noreturn]] void runAsJob(const JobWiring& wiring, const ExecArguments& args) {
  const int terminal = wiring.terminal;
  const int events = wiring.events;
  const pid_t job = fork();
  if (job < 0) _exit(127);
  if (job == 0) {
    close(events);
    setpgid(0, 0);
    // A group outside the foreground may only take the terminal with SIGTTOU ignored.
    std::signal(SIGTTOU, SIG_IGN);
    if (!wiring.background) tcsetpgrp(terminal, getpid());
    std::signal(SIGTTOU, SIG_DFL);
    execWith(wiring.in, wiring.out, args, terminal);
  }
  setpgid(job, job);
  jobTerminal = terminal;
  jobGroup = job;
  // Nothing of the test stays open here: a closed input pipe must reach the program.
  const int low = std::min(terminal, events);
  const int high = std::max(terminal, events);
  close_range(3, static_cast<unsigned>(low) - 1, 0);
  close_range(static_cast<unsigned>(low) + 1, static_cast<unsigned>(high) - 1, 0);
  close_range(static_cast<unsigned>(high) + 1, ~0U, 0);
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU})
    std::signal(s, SIG_IGN);
  std::signal(SIGUSR1, onForegroundRequest);
  [[maybe_unused]] ssize_t sent = write(events, &job, sizeof job);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(job, &status, WUNTRACED);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) _exit(127);
    if (WIFSTOPPED(status)) {
      if (wiring.takeTerminalOnStop) tcsetpgrp(terminal, getpgrp());
      const char stopped = 's';
      sent = write(events, &stopped, 1);
      continue;
    }
    endAsJobEnded(status);
  }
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

std::vector<std::string> environmentWith(const std::vector<std::string>& entries) {
  std::vector<std::string> environment = cleanEnvironment();
  for (const std::string& entry : entries) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    const auto same = std::find_if(environment.begin(), environment.end(), [&](const auto& e) {
      return e.compare(0, name.size(), name) == 0;
    });
    if (same != environment.end()) {
      *same = entry;
    } else {
      environment.push_back(entry);
    }
  }
  return environment;
}

ExecArguments::ExecArguments(std::string programPath,
                             const std::vector<std::string>& extraEnvironment,
                             std::vector<std::string> programArguments, std::vector<int> closed)
    : program(std::move(programPath)),
      environment(environmentWith(extraEnvironment)),
      arguments(std::move(programArguments)),
      closedDescriptors(std::move(closed)) {
  argv = {program.data()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
}

pid_t startProgram(const ExecArguments& args, int in, int out, int err, bool inputIsTerminal) {
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    resetSignals();
    setsid();
    if (inputIsTerminal) ioctl(in, TIOCSCTTY, 0);
    execWith(in, out, args, err);
  }
  return pid;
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
  start(program, options);
}

PtySession::~PtySession() {
  if (!reaped_ && pid_ > 0) {
    if (jobPid_ > 0) kill(jobPid_, SIGKILL);
    kill(pid_, SIGKILL);
    reapIfEnded(true);
  }
  closeFd(inputPipe_);
  closeFd(jobEvents_);
  closeFd(pidFd_);
  closeFd(master_);
  closeFd(slave_);
}

void PtySession::start(const std::string& program, const PtyOptions& options) {
  ExecArguments args(program, options.environment, options.arguments, options.closedDescriptors);
  args.ignoredSignals = options.ignoredSignals;
  args.limits = options.limits;
  const bool fromPipe = options.input == InputSource::pipe;
  int pipeEnds[2] = {-1, -1};
  if (fromPipe && pipe2(pipeEnds, O_CLOEXEC) != 0) fail("pipe");
  int events[2] = {-1, -1};
  if (options.asJob && pipe2(events, O_CLOEXEC) != 0) fail("pipe");
  if (!options.typedAhead.empty() &&
      write(master_, options.typedAhead.data(), options.typedAhead.size()) !=
          static_cast<ssize_t>(options.typedAhead.size()))
    fail("type ahead");
  // The line discipline takes typed bytes a moment later; its echo shows it has them.
  if (!options.typedAhead.empty()) {
    pollfd echo{master_, POLLIN, 0};
    poll(&echo, 1, static_cast<int>(defaultWaitTimeout.count()));
  }
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    resetSignals();
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    if (options.traced) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    const int in = fromPipe ? pipeEnds[0] : slave_;
    int out = slave_;
    if (!options.standardOutput.empty()) {
      out = open(options.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0) _exit(127);
    }
    if (options.asJob)
      runAsJob({slave_, in, out, events[1], options.shellTakesTerminalOnStop, options.background},
               args);
    execWith(in, out, args, slave_);
  }
  if (fromPipe) {
    close(pipeEnds[0]);
    inputPipe_ = pipeEnds[1];
    setNonBlocking(inputPipe_);
  }
  if (options.asJob) {
    close(events[1]);
    jobEvents_ = events[0];
    ssize_t got;
    do {
      got = read(jobEvents_, &jobPid_, sizeof jobPid_);
    } while (got < 0 && errno == EINTR);
    if (got != sizeof jobPid_) fail("the job's process id");
    setNonBlocking(jobEvents_);
  }
  pidFd_ = openPidFd(pid_);
}

void PtySession::readJobEvents() {
  std::string events;
  if (jobEvents_ >= 0 && !readInto(jobEvents_, events)) closeFd(jobEvents_);
  stopsSeen_ += static_cast<int>(std::count(events.begin(), events.end(), 's'));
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
  if (!reading_) return;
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
  pollfd fds[4] = {
      {master_, POLLIN, 0}, {pidFd_, POLLIN, 0}, {writeFd, POLLOUT, 0}, {jobEvents_, POLLIN, 0}};
  if (!reading_) fds[0].fd = -1;
  if (reaped_) fds[1].fd = -1;
  if (!wantWrite) fds[2].fd = -1;
  poll(fds, 4, timeoutMs);
  readAvailable();
  readJobEvents();
  reapIfEnded(false);
  if (reaped_) readAvailable();
}

bool PtySession::type(std::string_view bytes) {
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
  return bytes.empty();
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
  if (!reaped_ && programPid() > 0) kill(programPid(), signalNumber);
}

void PtySession::hangUp() { closeFd(master_); }

void PtySession::bringToForeground() {
  if (jobPid_ > 0 && !reaped_) kill(pid_, SIGUSR1);
}

bool PtySession::waitStopped(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  readJobEvents();
  while (stopsSeen_ <= stopsWaited_ && !reaped_ && jobEvents_ >= 0 && Clock::now() < deadline)
    pollOnce(millisecondsLeft(deadline), false, -1);
  if (stopsSeen_ <= stopsWaited_) return false;
  stopsWaited_ = stopsSeen_;
  readAvailable();  // all that the program wrote before it stopped
  return true;
}

ProcessEnd PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reaped_ && Clock::now() < deadline) pollOnce(millisecondsLeft(deadline), false, -1);
  reading_ = true;  // what a stopped reader left is read once the program has gone
  if (!reaped_) {
    kill(pid_, SIGKILL);
    reapIfEnded(true);
    readAvailable();
    return {};
  }
  readAvailable();
  return end_;
}

void PtySession::stopReading() {
  reading_ = false;
  // A description of our own, so that the program's stays as it is.
  const int writer = open(ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (writer < 0) fail("open the terminal");
  // NUL bytes, which a terminal ignores, until the terminal takes no more, even a moment
  // later (it moves what it holds along in steps).
  const std::string filler(4096, '\0');
  bool tookMore = true;
  while (tookMore) {
    tookMore = false;
    for (std::size_t chunk : {filler.size(), std::size_t{1}}) {
      while (write(writer, filler.data(), chunk) > 0) tookMore = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(writer);
}

void PtySession::resumeReading() {
  reading_ = true;
  readAvailable();
}

void PtySession::stopOutput(bool stopped) {
  if (tcflow(slave_, stopped ? TCOOFF : TCOON) != 0) fail("tcflow");
}

bool PtySession::waitBlockedInWrite(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const std::string path = "/proc/" + std::to_string(programPid()) + "/syscall";
  for (;;) {
    std::ifstream file(path);
    long call = -1;
    if (file >> call && call == SYS_write) return true;
    reapIfEnded(false);
    if (reaped_ || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool PtySession::typeUntilBlockedInWrite(std::string_view keys, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (!type(keys)) return false;
    if (waitBlockedInWrite(std::chrono::milliseconds(200))) return true;
    if (reaped_ || Clock::now() >= deadline) return false;
  }
}

bool PtySession::signalAfterFirstWrite(int signalNumber) {
  int status = 0;
  // Stopped at its start (the exec), then from system call to system call.
  if (waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return false;
  ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC);
  bool inCall = false;
  int pass = 0;  // a signal the program got meanwhile, passed on
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid_, nullptr, pass) != 0) return false;
    pass = 0;
    if (waitpid(pid_, &status, 0) != pid_) return false;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      reaped_ = true;
      end_ = decodeStatus(status);
      return false;
    }
    const int stop = WSTOPSIG(status);
    if (stop != (SIGTRAP | 0x80)) {
      if (status >> 16 == 0) pass = stop;  // not an event stop of the tracing
      continue;
    }
    inCall = !inCall;
    user_regs_struct registers{};
    ptrace(PTRACE_GETREGS, pid_, nullptr, &registers);
    if (!inCall && registers.orig_rax == SYS_write && registers.rdi == STDOUT_FILENO) {
      kill(pid_, signalNumber);
      ptrace(PTRACE_DETACH, pid_, nullptr, 0);
      return true;
    }
  }
}

bool PtySession::terminalNonBlocking() const { return (fcntl(slave_, F_GETFL) & O_NONBLOCK) != 0; }

termios PtySession::currentTermios() const {
  termios now{};
  if (tcgetattr(slave_, &now) != 0) fail("tcgetattr");
  return now;
}

void PtySession::setTermios(const termios& modes) {
  if (tcsetattr(slave_, TCSANOW, &modes) != 0) fail("tcsetattr");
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
  const pid_t pid = startProgram(args, in[0], out[1]);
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

CapturedRun runCaptured(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds timeout) {
  const ExecArguments args(program, {}, arguments);
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) fail("pipe");
  const int noInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (noInput < 0) fail("/dev/null");
  const pid_t pid = startProgram(args, noInput, out[1], err[1]);
  close(noInput);
  close(out[1]);
  close(err[1]);
  setNonBlocking(out[0]);
  setNonBlocking(err[0]);
  CapturedRun run;
  const auto deadline = Clock::now() + timeout;
  bool outOpen = true;
  bool errOpen = true;
  while ((outOpen || errOpen) && Clock::now() < deadline) {
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    poll(fds, 2, millisecondsLeft(deadline));
    if (outOpen) outOpen = readInto(out[0], run.standardOutput);
    if (errOpen) errOpen = readInto(err[0], run.standardError);
  }
  close(out[0]);
  close(err[0]);
  run.end = waitForEnd(pid, deadline);
  return run;
}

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

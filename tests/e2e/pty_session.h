// Runs the real program on a pseudo-terminal, types keys into it and reads its screen
// back through a terminal emulator; also runs it with its input from a pipe.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vterm_screen.h"

namespace rangestudy::testing {

// How long a wait may take before it counts as failed; only a failing test waits so long.
inline constexpr std::chrono::milliseconds defaultWaitTimeout{10000};

// How a child process ended, or that it had not ended when the wait gave up.
struct ProcessEnd {
  bool running = true;  // still running when the wait gave up (it is then killed)
  int exitCode = -1;    // the exit status when it ended by exit, else -1
  int signal = 0;       // the signal that ended it, else 0

  [[nodiscard]] static ProcessEnd exitedWith(int code) { return {false, code, 0}; }
  [[nodiscard]] static ProcessEnd killedBy(int signal) { return {false, -1, signal}; }
  friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};
std::ostream& operator<<(std::ostream& out, const ProcessEnd& end);

// Where the child's standard input comes from.
enum class InputSource { terminal, pipe };

// The terminal size and the wiring of a session.
struct PtyOptions {
  int rows = 24;
  int columns = 80;
  InputSource input = InputSource::terminal;
  // "NAME=value" entries added to the clean environment; one whose name is already
  // there replaces that entry.
  std::vector<std::string> environment = {};
  // Runs the program as a shell runs a job: in a process group of its own in the
  // foreground, below a parent that leads the session and reports when the program
  // stops. Only then does a stop signal really stop it (the group of a session leader
  // started from outside is orphaned, and the kernel discards its stop signals).
  bool asJob = false;
  // The program's arguments, after its name.
  std::vector<std::string> arguments = {};
  // Standard descriptors (0, 1, 2) the program is started without, as `<&-` and `>&-`
  // in a shell.
  std::vector<int> closedDescriptors = {};
  // Keys typed before the program starts: the terminal takes them in the modes it has
  // then (the line discipline of a shell's terminal).
  std::string typedAhead = {};
  // The program is traced from its start (see `signalAfterFirstWrite`).
  bool traced = false;
  // For a job: each time the program stops, its parent takes the terminal's foreground
  // back, as a shell does at its prompt; a continue then sends the program on in the
  // background, as `bg` does.
  bool shellTakesTerminalOnStop = false;
  // For a job: started in the background (`&` in a shell), the foreground left to its
  // parent until `bringToForeground`.
  bool background = false;
  // Signals ignored when the program starts, as `trap '' TTOU` in a shell leaves them.
  std::vector<int> ignoredSignals = {};
  // Soft resource limits the program starts with, as `ulimit -s 64` sets them.
  std::vector<std::pair<int, rlim_t>> limits = {};
  // A file the program's standard output goes to (standard error stays on the terminal);
  // empty: the terminal.
  std::string standardOutput = {};
};

// The empty environment the program runs in: a terminal type, a search path and the C
// locale, plus the sanitizer settings of the test run when there are any.
std::vector<std::string> cleanEnvironment();
// The clean environment with the given entries added or put in place of the entries of
// the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries);

// The argument and environment vectors of execve for one program, made before the fork
// (so that a timed start measures the start alone): the program, its arguments, the clean
// environment with the given entries, and the standard descriptors it starts without.
struct ExecArguments {
  explicit ExecArguments(std::string program, const std::vector<std::string>& extraEnvironment = {},
                         std::vector<std::string> programArguments = {},
                         std::vector<int> closed = {});
  ExecArguments(const ExecArguments&) = delete;
  ExecArguments& operator=(const ExecArguments&) = delete;

  std::string program;
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
  std::vector<int> closedDescriptors;          // standard descriptors the program starts without
  std::vector<int> ignoredSignals;             // ignored when it starts
  std::vector<std::pair<int, rlim_t>> limits;  // soft resource limits it starts with
  std::vector<char*> argv;                     // point into the strings above
  std::vector<char*> envp;
};

// Starts the program as every run of the harness does: a child with the signals of a fresh
// login, in a session of its own, its standard input from `in`, standard output on `out`,
// standard error on `err` (on `out` when -1), every other descriptor closed. With
// `inputIsTerminal`, `in` is a terminal and becomes the child's controlling terminal.
// Returns the child's process id.
pid_t startProgram(const ExecArguments& args, int in, int out, int err = -1,
                   bool inputIsTerminal = false);

// Describes how two terminal modes differ; empty when they are the same.
std::string termiosDifference(const termios& expected, const termios& actual);

// One run of a program on a fresh pseudo-terminal. The child is a session leader with
// the terminal as its controlling tty, in an empty environment; the parent keeps the
// terminal's slave side open, so its mode can still be read after the child has ended.
class PtySession {
 public:
  PtySession(const std::string& program, PtyOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Sends bytes as typed keys (or into the input pipe), reading output meanwhile; false
  // when not all of them could be sent before the deadline (or the program ended).
  bool type(std::string_view bytes);
  // Closes the input pipe, so the program meets the end of its input.
  void closeInput();

  // Reads output until the predicate holds for the screen; false when the deadline
  // passes or the program ends without the predicate ever holding.
  bool waitFor(const std::function<bool(const VtermScreen&)>& ready,
               std::chrono::milliseconds timeout = defaultWaitTimeout);
  // Waits until a row (0-based), trailing blanks removed, reads exactly the text.
  bool waitForRow(int row, std::string_view text,
                  std::chrono::milliseconds timeout = defaultWaitTimeout);
  // Waits until the text appears anywhere on the screen.
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = defaultWaitTimeout);

  // Changes the terminal size; the kernel sends SIGWINCH to the foreground group.
  void resize(int rows, int columns);
  // Sends a signal to the program.
  void signal(int signalNumber);
  // Closes the terminal's master side, as a terminal window that is closed: the
  // terminal hangs up. Output is no longer read after it.
  void hangUp();
  // The terminal's reader stops reading, as a terminal window that hangs: the output it
  // has not read yet fills up, so that the program's next writes wait (a little room may
  // open up again as the terminal moves what it holds along). Until
  // `resumeReading`, no wait reads output (waitExit reads it all once the program ended).
  void stopReading();
  void resumeReading();
  // Stops or restarts the terminal's output by flow control, as XOFF and XON do.
  void stopOutput(bool stopped);
  // Waits, without reading output, until the program's main thread waits in a write.
  bool waitBlockedInWrite(std::chrono::milliseconds timeout = defaultWaitTimeout);
  // Types the keys again and again, without reading output, until the program's main
  // thread waits in a write: the room a stopped reader leaves is not known exactly (the
  // terminal may still be moving what it holds along, later on a loaded machine).
  bool typeUntilBlockedInWrite(std::string_view keys,
                               std::chrono::milliseconds timeout = defaultWaitTimeout);
  // For a traced session: lets the program run up to the end of its first write to its
  // standard output, then sends it the signal and stops tracing it; false when the
  // program ended first.
  bool signalAfterFirstWrite(int signalNumber);
  // The terminal's open file description, shared with the program and a shell, is
  // non-blocking.
  [[nodiscard]] bool terminalNonBlocking() const;
  // For a job started in the background: its parent gives it the terminal's foreground
  // and continues it, as `fg` does.
  void bringToForeground();
  // For a session run as a job: reads output until the program has stopped (once more
  // than the stops counted so far); false when the deadline passes first.
  bool waitStopped(std::chrono::milliseconds timeout = defaultWaitTimeout);
  // Reads output until the child ends, then all that it left behind. A child still
  // running at the deadline is killed and reported as running.
  ProcessEnd waitExit(std::chrono::milliseconds timeout = defaultWaitTimeout);

  [[nodiscard]] const VtermScreen& screen() const { return screen_; }
  [[nodiscard]] VtermScreen& screen() { return screen_; }
  // Every byte the program wrote to the terminal so far.
  [[nodiscard]] const std::string& output() const { return output_; }
  [[nodiscard]] std::size_t bytesReceived() const { return output_.size(); }
  // The terminal mode as it was set up before the program started.
  [[nodiscard]] const termios& termiosBeforeStart() const { return termiosBefore_; }
  // The terminal mode as it is now, read from the slave side.
  [[nodiscard]] termios currentTermios() const;
  // Sets the terminal mode from outside the program, as a shell does while a job is
  // stopped.
  void setTermios(const termios& modes);
  [[nodiscard]] bool ended() const { return reaped_; }
  // The program's process id (for a job, the program's, not its parent's).
  [[nodiscard]] pid_t programPid() const { return jobPid_ > 0 ? jobPid_ : pid_; }

 private:
  void start(const std::string& program, const PtyOptions& options);
  void readJobEvents();
  void readAvailable();
  void accept(std::string_view bytes);
  void reapIfEnded(bool block);
  void pollOnce(int timeoutMs, bool wantWrite, int writeFd);
  void closeFd(int& fd);

  VtermScreen screen_;
  int master_ = -1;
  int slave_ = -1;
  int inputPipe_ = -1;
  int pidFd_ = -1;
  pid_t pid_ = -1;      // the child: the program, or the parent of the job
  pid_t jobPid_ = -1;   // the program when it runs as a job
  int jobEvents_ = -1;  // one byte from the job's parent each time the program stops
  int stopsSeen_ = 0;
  int stopsWaited_ = 0;
  bool reading_ = true;
  bool reaped_ = false;
  ProcessEnd end_;
  termios termiosBefore_{};
  std::string output_;
};

// What a run with its input from a pipe left behind.
struct ScriptedRun {
  ProcessEnd end;
  std::string output;  // every byte written to standard output and standard error
  std::string screen;  // the final screen, as VtermScreen::text() gives it (terminal only)
};

// What a run with its standard output and standard error in pipes of their own left
// behind; its input is /dev/null.
struct CapturedRun {
  ProcessEnd end;
  std::string standardOutput;
  std::string standardError;
};

// Runs the program with the given arguments and no terminal anywhere.
CapturedRun runCaptured(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds timeout = defaultWaitTimeout);

// Where the standard output of a scripted run goes.
enum class ScriptOutput { terminal, pipe };

// Runs the program with the given bytes as its whole standard input, read from a pipe
// that is closed after them, and its output on a terminal of 24 x 80 or into a pipe.
ScriptedRun runScripted(const std::string& program, std::string_view input, ScriptOutput output,
                        std::chrono::milliseconds timeout = defaultWaitTimeout);

}  // namespace rangestudy::testing

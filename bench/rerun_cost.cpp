// Cost as work grows: scripted sessions (input from a pipe, output into a pipe) of the
// typical study followed by N reruns that change the transmitter power. For each N: the
// wall time and CPU time per rerun, and the peak resident memory (ru_maxrss of wait4, the
// figure /usr/bin/time -v gives; and VmHWM read just before the last answer). With the last
// answer held back, the resident memory is also split by mapping from /proc/<pid>/smaps.
// Every rerun result beeps; with the output in a pipe nobody hears the tones, so they take
// no time and the wall time is the work's (on a terminal the tone queue would pace the
// session at 0.247 s a rerun). The sessions of a run go side by side.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pty_session.h"
#include "support/study_examples.h"

namespace rangestudy::bench {

namespace {

using Clock = std::chrono::steady_clock;

const std::string program = RANGESTUDY_BENCH_PROGRAM;

// The whole input of a session with `reruns` reruns, less its last answer ("n" to the
// change-and-rerun question), which is held back.
std::string sessionInput(long reruns) {
  // The typical study (gate, band 2, no name, the twelve answers), "n" to the hard copy.
  std::string input = testing::typicalStudyInput() + "n\n";
  for (long i = 0; i < reruns; ++i) {
    input += "y\n2\n" + std::to_string(50 + i % 100) + "\nn\n";
  }
  return input;
}

constexpr std::string_view lastAnswer = "n\n";

// Resident memory of the process, by what is mapped.
struct MemoryView {
  long vmHwmKib = 0;
  long vmRssKib = 0;
  long threads = 0;
  std::map<std::string, long> rssKibByMapping;
};

// The mapping's name as smaps gives it: a file's base name, or [heap], [stack], anon.
std::string mappingName(const std::string& header) {
  std::istringstream fields(header);
  std::string range, perms, offset, device, inode, path;
  fields >> range >> perms >> offset >> device >> inode;
  std::getline(fields >> std::ws, path);
  if (path.empty()) return "anonymous (thread stacks, malloc arenas)";
  if (path.front() == '[') return path;
  return path.substr(path.find_last_of('/') + 1);
}

MemoryView readMemory(pid_t pid) {
  MemoryView view;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key; status >> key;) {
    if (key == "VmHWM:") status >> view.vmHwmKib;
    if (key == "VmRSS:") status >> view.vmRssKib;
    if (key == "Threads:") status >> view.threads;
    status.ignore(1 << 20, '\n');
  }
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string current;
  for (std::string line; std::getline(smaps, line);) {
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    const bool isField = colon != std::string::npos && colon + 1 < line.size() &&
                         line[colon + 1] == ' ' && line.find(' ') > colon;
    if (!isField) {
      current = mappingName(line);
    } else if (line.compare(0, 4, "Rss:") == 0) {
      view.rssKibByMapping[current] += std::atol(line.c_str() + 4);
    }
  }
  return view;
}

// What one session cost.
struct SessionCost {
  long reruns = 0;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double systemSeconds = 0;
  long maxRssKib = 0;
  std::size_t outputBytes = 0;
  int exitStatus = -1;
  MemoryView memory;
};

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Bytes waiting in a pipe, read from either end.
int pendingInPipe(int fd) {
  int pending = 0;
  return ioctl(fd, FIONREAD, &pending) == 0 ? pending : 0;
}

// True while the child's main thread sleeps in poll or ppoll (x86-64 numbers 7 and 271):
// with its input pipe empty, that is the program waiting for the next key.
bool sleepsInPoll(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return static_cast<bool>(syscall >> number) && (number == 7 || number == 271);
}

// Feeds the input and drains the output of a child until the input is all read and the
// child waits for more: it sleeps in poll, or (where that cannot be seen) has been quiet
// for a second.
void feedUntilIdle(pid_t pid, int in, int out, std::string_view input, std::size_t& outputBytes) {
  constexpr auto quiet = std::chrono::seconds(1);
  Clock::time_point lastOutput = Clock::now();
  char buffer[65536];
  int pollSightings = 0;
  for (;;) {
    pollfd fds[2] = {{out, POLLIN, 0}, {input.empty() ? -1 : in, POLLOUT, 0}};
    poll(fds, 2, input.empty() ? 2 : 50);
    for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) {
      outputBytes += static_cast<std::size_t>(n);
      lastOutput = Clock::now();
    }
    if (!input.empty() && (fds[1].revents & POLLOUT) != 0) {
      const ssize_t n = write(in, input.data(), input.size());
      if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
    }
    if ((fds[0].revents & POLLHUP) != 0 && (fds[0].revents & POLLIN) == 0) return;
    if (!input.empty() || pendingInPipe(in) != 0) continue;
    // Seen twice in a row, so that a poll on the way to reading more does not count.
    pollSightings = sleepsInPoll(pid) ? pollSightings + 1 : 0;
    if (pollSightings >= 2 || Clock::now() - lastOutput > quiet) return;
  }
}

void drainToEnd(int out, std::size_t& outputBytes) {
  char buffer[65536];
  for (;;) {
    pollfd entry{out, POLLIN, 0};
    poll(&entry, 1, 1000);
    const ssize_t n = read(out, buffer, sizeof buffer);
    if (n > 0) {
      outputBytes += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return;
    }
  }
}

// Runs one session; the child reads the script from a pipe and writes into a pipe.
SessionCost runSession(long reruns) {
  SessionCost cost;
  cost.reruns = reruns;
  const std::string input = sessionInput(reruns);
  const testing::ExecArguments args(program);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const Clock::time_point start = Clock::now();
  const pid_t pid = testing::startProgram(args, in[0], out[1]);
  close(in[0]);
  close(out[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  feedUntilIdle(pid, in[1], out[0], input, cost.outputBytes);
  cost.memory = readMemory(pid);
  [[maybe_unused]] const ssize_t written = write(in[1], lastAnswer.data(), lastAnswer.size());
  close(in[1]);
  drainToEnd(out[0], cost.outputBytes);
  close(out[0]);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  cost.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  cost.systemSeconds = seconds(usage.ru_stime);
  cost.maxRssKib = usage.ru_maxrss;
  cost.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return cost;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void printCosts(const std::vector<SessionCost>& costs) {
  std::printf("  %8s %9s %13s %12s %12s %11s %10s %8s %11s\n", "reruns", "wall s", "wall/rerun ms",
              "CPU/rerun us", "sys/rerun us", "max RSS KiB", "VmHWM KiB", "threads", "bytes/rerun");
  for (const SessionCost& c : costs) {
    const double n = static_cast<double>(c.reruns);
    std::printf("  %8ld %9.2f %13.1f %12.1f %12.1f %11ld %10ld %8ld %11.0f%s\n", c.reruns,
                c.wallSeconds, 1e3 * c.wallSeconds / n, 1e6 * c.cpuSeconds / n,
                1e6 * c.systemSeconds / n, c.maxRssKib, c.memory.vmHwmKib, c.memory.threads,
                static_cast<double>(c.outputBytes) / n,
                c.exitStatus == 0 ? "" : "   (did not end with status 0)");
  }
  // The marginal CPU cost, free of the start-up and the end.
  for (std::size_t i = 1; i < costs.size(); ++i) {
    const double extra = static_cast<double>(costs[i].reruns - costs[i - 1].reruns);
    std::printf("  CPU per rerun from %ld to %ld reruns: %.1f us\n", costs[i - 1].reruns,
                costs[i].reruns, 1e6 * (costs[i].cpuSeconds - costs[i - 1].cpuSeconds) / extra);
  }
}

void printMemory(const SessionCost& c) {
  std::printf("  resident memory before the last answer of %ld reruns: %ld KiB (VmHWM %ld KiB)\n",
              c.reruns, c.memory.vmRssKib, c.memory.vmHwmKib);
  std::vector<std::pair<long, std::string>> byRss;
  for (const auto& [name, kib] : c.memory.rssKibByMapping) byRss.emplace_back(kib, name);
  std::sort(byRss.rbegin(), byRss.rend());
  for (const auto& [kib, name] : byRss) std::printf("    %6ld KiB  %s\n", kib, name.c_str());
}

}  // namespace

}  // namespace rangestudy::bench

int main(int argc, char** argv) {
  using namespace rangestudy::bench;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {10, 100, 1000, 10000};
  std::signal(SIGPIPE, SIG_IGN);
  std::printf("== Cost as work grows (scripted sessions through pipes, side by side)\n");
  std::printf("  load average before: %s (on %ld processors)\n", loadAverage().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));
  std::vector<SessionCost> costs(sizes.size());
  std::vector<std::thread> sessions;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    sessions.emplace_back([&costs, &sizes, i] { costs[i] = runSession(sizes[i]); });
  for (auto& session : sessions) session.join();
  printCosts(costs);
  std::printf("  goal: CPU per rerun constant; max RSS <= 4096 KiB and flat\n");
  printMemory(costs.front());
  printMemory(costs.back());
  std::printf("  load average after:  %s\n", loadAverage().c_str());
  return 0;
}

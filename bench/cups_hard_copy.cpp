// Hard copy through CUPS: how long the program keeps the user waiting, on a pseudo-
// terminal, from the "y" of the hard-copy question to the next question, printing the
// typical report to queues of a private scheduler (the tests' cupsd, whose backend writes
// each job to a file), with `lp` handing the same report to the same kind of queue
// beside it:
// - a fast printer: one session, the report printed again after each rerun that changes
//   nothing, to a queue whose backend takes the job at once;
// - a slow printer: a printer that takes twenty seconds a job, idle each time (a queue
//   of its own for each copy, chosen with RANGESTUDY_PRINTER).
//
//   rangestudy_bench_cups_hard_copy [COPIES]     (20 unless given)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "private_cupsd.h"
#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::bench {

namespace {

using namespace testing;
using Clock = std::chrono::steady_clock;

const std::string program = RANGESTUDY_BENCH_CUPS_PROGRAM;
constexpr const char* fastQueue = "lineprinter";
constexpr int slowSeconds = 20;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  std::vector<double> milliseconds;
  [[nodiscard]] double median() {
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds.empty() ? 0 : milliseconds[milliseconds.size() / 2];
  }
  [[nodiscard]] double max() const {
    return milliseconds.empty() ? 0 : *std::max_element(milliseconds.begin(), milliseconds.end());
  }
};

// The time `lp -d QUEUE FILE` takes to hand the report over, start to end.
double lpMilliseconds(const PrivateCupsd& cupsd, const std::string& queue,
                      const std::string& file) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string server = cupsd.serverEnvironment();
    const char* envp[] = {server.c_str(), "PATH=/usr/bin:/bin", nullptr};
    const char* argv[] = {"lp", "-s", "-d", queue.c_str(), file.c_str(), nullptr};
    execve("/usr/bin/lp", const_cast<char* const*>(argv), const_cast<char* const*>(envp));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? millisecondsSince(start) : -1;
}

// One session printing the report `copies` times to the fast queue.
bool fastPrinter(PrivateCupsd& cupsd, int copies, Figures& figures) {
  if (!cupsd.setUpQueue(fastQueue)) return false;
  PtySession session(program, {24, 80, InputSource::terminal, {cupsd.serverEnvironment()}});
  if (!enterStudy(session, "2", "n", "", typicalAnswers) ||
      !showsPrompt(session, 7, hardCopyPrompt))
    return false;
  for (int copy = 0; copy < copies; ++copy) {
    const Clock::time_point asked = Clock::now();
    answer(session, "y");
    if (!showsPrompt(session, 0, rerunPrompt)) return false;
    figures.milliseconds.push_back(millisecondsSince(asked));
    answer(session, "y");
    if (!showsPrompt(session, 16, choicePrompt)) return false;
    answer(session, "14");  // changes nothing
    if (!showsPrompt(session, 4, hardCopyPrompt)) return false;
  }
  answer(session, "n");
  answer(session, "n");
  session.waitExit();
  return cupsd.waitForJobs(fastQueue, static_cast<std::size_t>(copies)).size() ==
         static_cast<std::size_t>(copies);
}

// One session printing the report once to an idle slow printer of its own.
bool slowPrinter(PrivateCupsd& cupsd, const std::string& queue, Figures& figures) {
  if (!cupsd.setUpQueue(queue, {"", 0, slowSeconds})) return false;
  PtySession session(program, {24,
                               80,
                               InputSource::terminal,
                               {cupsd.serverEnvironment(), "RANGESTUDY_PRINTER=cups:" + queue}});
  if (!enterStudy(session, "2", "n", "", typicalAnswers) ||
      !showsPrompt(session, 7, hardCopyPrompt))
    return false;
  const Clock::time_point asked = Clock::now();
  answer(session, "y");
  if (!showsPrompt(session, 0, rerunPrompt)) return false;
  figures.milliseconds.push_back(millisecondsSince(asked));
  answer(session, "n");
  return session.waitExit() == ProcessEnd::exitedWith(0);
}

bool lpBeside(PrivateCupsd& cupsd, const std::string& queue, const std::string& file,
              const BackendFault& backend, Figures& figures) {
  if (!cupsd.setUpQueue(queue, backend)) return false;
  const double ms = lpMilliseconds(cupsd, queue, file);
  if (ms < 0) return false;
  figures.milliseconds.push_back(ms);
  return true;
}

void show(const char* what, Figures& ours, Figures& lp) {
  std::printf("%-46s median %7.1f ms (max %7.1f), lp %6.1f ms (max %6.1f)\n", what, ours.median(),
              ours.max(), lp.median(), lp.max());
}

int fail(const char* what) {
  std::fprintf(stderr, "cups hard copy: %s\n", what);
  return 1;
}

int run(int copies) {
  PrivateCupsd& cupsd = sharedCupsd();
  const std::string report = cupsd.directory() + "/typical-report.txt";
  std::ofstream(report, std::ios::binary) << typicalReport;
  Figures fast, slow, lpFast, lpSlow;
  if (!fastPrinter(cupsd, copies, fast)) return fail("the fast printer's session failed");
  for (int copy = 0; copy < copies; ++copy) {
    const std::string n = std::to_string(copy);
    if (!slowPrinter(cupsd, "slow-" + n, slow)) return fail("a slow printer's session failed");
    if (!lpBeside(cupsd, "lp-fast-" + n, report, {}, lpFast) ||
        !lpBeside(cupsd, "lp-slow-" + n, report, {"", 0, slowSeconds}, lpSlow))
      return fail("lp failed");
  }
  std::printf("from y to the next question, %d copies each:\n", copies);
  show("fast printer (takes the job at once)", fast, lpFast);
  show("slow printer (20 s a job, idle each time)", slow, lpSlow);
  return 0;
}

}  // namespace

}  // namespace rangestudy::bench

int main(int argc, char** argv) {
  const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  return rangestudy::bench::run(copies);
}

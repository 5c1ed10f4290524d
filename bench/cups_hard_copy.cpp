// Hard copy through CUPS: how long the program keeps the user waiting, on a pseudo-
// terminal, from the "y" of the hard-copy question to the next question, printing the
// typical report to a healthy queue of a private scheduler (the tests' cupsd, whose
// backend writes each job to a file). One session, the report printed again after each
// rerun that changes nothing.
//
//   rangestudy_bench_cups_hard_copy [COPIES]     (20 unless given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
constexpr const char* queue = "lineprinter";

int fail(const char* what) {
  std::fprintf(stderr, "cups hard copy: %s\n", what);
  return 1;
}

int run(int copies) {
  PrivateCupsd& cupsd = sharedCupsd();
  if (!cupsd.setUpQueue(queue)) return fail("the scheduler refused the queue");
  PtySession session(program, {24, 80, InputSource::terminal, {cupsd.serverEnvironment()}});
  if (!enterStudy(session, "2", "n", "", typicalAnswers) ||
      !showsPrompt(session, 7, hardCopyPrompt))
    return fail("the study did not reach the hard-copy question");
  std::vector<double> milliseconds;
  for (int copy = 0; copy < copies; ++copy) {
    const Clock::time_point asked = Clock::now();
    answer(session, "y");
    if (!showsPrompt(session, 0, rerunPrompt)) return fail("no question after the hard copy");
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
    answer(session, "y");
    if (!showsPrompt(session, 16, choicePrompt)) return fail("no change menu");
    answer(session, "14");  // changes nothing
    if (!showsPrompt(session, 4, hardCopyPrompt)) return fail("no hard-copy question");
  }
  answer(session, "n");
  answer(session, "n");
  session.waitExit();
  const std::size_t jobs = cupsd.waitForJobs(queue, static_cast<std::size_t>(copies)).size();
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf(
      "hard copy through CUPS (healthy queue, %zu jobs caught): %d copies, "
      "min %.1f ms, median %.1f ms, max %.1f ms\n",
      jobs, copies, milliseconds.front(), milliseconds[milliseconds.size() / 2],
      milliseconds.back());
  return 0;
}

}  // namespace

}  // namespace rangestudy::bench

int main(int argc, char** argv) {
  const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  return rangestudy::bench::run(copies);
}

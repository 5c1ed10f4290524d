// The real program printing through the test's private scheduler, on a pseudo-terminal:
// a copy built for the queue "lineprinter" there, and one built for the default
// destination, pointed at the scheduler by CUPS_SERVER.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/cups_printer_state.h"
#include "console/printer.h"
#include "printer_ending.h"
#include "private_cupsd.h"
#include "pty_session.h"
#include "study/batch_columns.h"
#include "study/check_places.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

constexpr std::string_view queue = "lineprinter";
const std::string cupsProgram = RANGESTUDY_CUPS_E2E_PROGRAM;
const std::string defaultDestinationProgram = RANGESTUDY_CUPS_DEFAULT_E2E_PROGRAM;

class CupsPrinting : public ::testing::Test {
 protected:
  // The queue made anew; the jobs it caught before stay out of newJobs().
  void useQueue(const BackendFault& fault = {}) {
    ASSERT_TRUE(cupsd.setUpQueue(queue, fault));
    jobsBefore_ = cupsd.caughtJobs(queue).size();
  }
  // The jobs the queue caught since useQueue, waiting until there are `count`.
  std::vector<CaughtJob> newJobs(std::size_t count) {
    std::vector<CaughtJob> jobs = cupsd.waitForJobs(queue, jobsBefore_ + count);
    jobs.erase(jobs.begin(),
               jobs.begin() + static_cast<std::ptrdiff_t>(std::min(jobsBefore_, jobs.size())));
    return jobs;
  }
  [[nodiscard]] PtyOptions onScheduler(std::vector<std::string> environment = {}) const {
    environment.push_back(cupsd.serverEnvironment());
    return {24, 80, InputSource::terminal, environment};
  }

  PrivateCupsd& cupsd = sharedCupsd();

 private:
  std::size_t jobsBefore_ = 0;
};

// Answers "n" at the rerun question and waits for the normal end.
void finishNormally(PtySession& session) {
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "n");
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_TRUE(terminalGivenBack(session));
}

TEST_F(CupsPrinting, TypicalReportIsOneTextJobByteForByte) {
  useQueue();
  PtySession session(cupsProgram, onScheduler());
  ASSERT_TRUE(askForTheReport(session));
  finishNormally(session);
  const auto jobs = newJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, typicalReport);
  EXPECT_EQ(jobs[0].title, "rangestudy");
  EXPECT_EQ(jobs[0].format, "text/plain");
}

// Built for the default destination, the program prints to the queue LPDEST names.
TEST_F(CupsPrinting, DefaultDestinationIsTheQueueLpdestNames) {
  useQueue();
  PtySession session(defaultDestinationProgram, onScheduler({"LPDEST=" + std::string(queue)}));
  ASSERT_TRUE(askForTheReport(session));
  finishNormally(session);
  const auto jobs = newJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, typicalReport);
}

TEST_F(CupsPrinting, TwoReportsOfOneRunAreTwoJobsInTheirOrder) {
  useQueue();
  PtySession session(cupsProgram, onScheduler());
  ASSERT_TRUE(enterStudy(session, "2", "y", "Hilltop", typicalAnswers));
  ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
  answer(session, "y");
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "y");
  ASSERT_TRUE(showsPrompt(session, 16, choicePrompt));
  answer(session, "2");
  ASSERT_TRUE(showsPrompt(session, 2, newPowerPrompt));
  answer(session, "50");
  ASSERT_TRUE(showsPrompt(session, 4, hardCopyPrompt));
  answer(session, "y");
  finishNormally(session);

  const std::string nameLine = "Range study program for: Hilltop\r\n";
  ReportValueLines valueLines = typicalValueLines;
  valueLines[0] = "Transmitter power output: 50  watts\r\n";
  const std::string changedReport =
      reportFromHeading(typicalBandSentence, valueLines,
                        "Computed range for 90% probability of communication is: "
                        "25.70000076293945  miles\r\n\r\n");
  const auto jobs = newJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_LT(jobs[0].id, jobs[1].id);
  EXPECT_EQ(jobs[0].document, nameLine + typicalReport);
  EXPECT_EQ(jobs[1].document, nameLine + changedReport);
  EXPECT_EQ(jobs[0].title, "rangestudy: Hilltop");
  EXPECT_EQ(jobs[1].title, "rangestudy: Hilltop");
}

// How the scheduler or its queue fails the report.
enum class Setup { backendFault, stoppedQueue, missingQueue, noScheduler };

struct SchedulerCase {
  const char* title;
  Setup setup;
  BackendFault fault;
  int errorNumber;
  bool jobSent;  // the whole report reached the printer before the fault showed
};

void PrintTo(const SchedulerCase& c, std::ostream* out) { *out << c.title; }

class CupsPrinterCondition : public CupsPrinting,
                             public ::testing::WithParamInterface<SchedulerCase> {};

// The run ends with the printer's error line, below the hard-copy answer, and its exit
// status; a job that was sent stays in the queue whole (closed, not cancelled); a
// destination that is not ready gets no job, and the error comes at the first byte.
TEST_P(CupsPrinterCondition, EndsTheRunWithItsErrorAndKeepsWhatWasSent) {
  const SchedulerCase& c = GetParam();
  useQueue(c.setup == Setup::backendFault ? c.fault : BackendFault{});
  if (c.setup == Setup::stoppedQueue) {
    ASSERT_TRUE(cupsd.stopQueue(queue));
  }
  std::string program = cupsProgram;
  std::vector<std::string> environment;
  if (c.setup == Setup::missingQueue) {
    program = defaultDestinationProgram;
    environment.push_back("LPDEST=no-such-queue");
  }
  PtyOptions options = onScheduler(environment);
  if (c.setup == Setup::noScheduler)
    options.environment.back() = "CUPS_SERVER=" + cupsd.absentServer();

  PtySession session(program, options);
  ASSERT_TRUE(askForTheReport(session));
  expectPrinterErrorEnding(session, c.errorNumber,
                           c.jobSent ? checkPlace::reportRangeLine : checkPlace::reportHeading);
  if (!c.jobSent) {
    EXPECT_TRUE(newJobs(0).empty());
    return;
  }
  const auto jobs = newJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, typicalReport);
  EXPECT_NE(cupsd.jobState(jobs[0].id), ippJobCanceled);
}

INSTANTIATE_TEST_SUITE_P(
    , CupsPrinterCondition,
    ::testing::Values(
        SchedulerCase{
            "OutOfPaper", Setup::backendFault, {"media-empty-error", 4}, printerOutOfPaper, true},
        SchedulerCase{"Jam", Setup::backendFault, {"media-jam-error", 4}, printerDeviceFault, true},
        SchedulerCase{"Offline", Setup::backendFault, {"offline-report", 6}, printerTimeOut, true},
        SchedulerCase{"StoppedQueue", Setup::stoppedQueue, {}, printerTimeOut, false},
        SchedulerCase{"MissingQueue", Setup::missingQueue, {}, printerTimeOut, false},
        SchedulerCase{"NoScheduler", Setup::noScheduler, {}, printerTimeOut, false}),
    [](const ::testing::TestParamInfo<SchedulerCase>& info) { return info.param.title; });

// libcups is loaded at the first report through CUPS: a run that prints nothing, and a
// batch run, never map it; the run that prints does (which shows the look can see it).
bool mapsLibcups(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libcups.so") != std::string::npos) return true;
  return false;
}

// Waits until the program waits for its standard input: in a read of it, or in poll (the
// batch polls its input beside the pipe of its signal handler).
bool waitsReadingInput(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + defaultWaitTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    std::string fd;
    if (call >> number >> fd && number == "0" && fd == "0x0") return true;  // read(0, ...)
    if (number == std::to_string(SYS_poll)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(CupsPrinting, LibcupsIsMappedOnlyOnceAReportIsPrinted) {
  useQueue();
  for (const std::string_view hardCopy : {"n", "y"}) {
    SCOPED_TRACE(std::string("hard copy: ") + std::string(hardCopy));
    PtySession session(cupsProgram, onScheduler());
    ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
    EXPECT_FALSE(mapsLibcups(session.programPid()));
    ASSERT_TRUE(enterStudy(session, "2", "n", "", typicalAnswers));
    ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
    answer(session, hardCopy);
    ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
    EXPECT_EQ(mapsLibcups(session.programPid()), hardCopy == "y");
    finishNormally(session);
  }
  EXPECT_EQ(newJobs(1).size(), 1u);
}

TEST_F(CupsPrinting, BatchRunNeverMapsLibcups) {
  PtyOptions options = onScheduler();
  options.input = InputSource::pipe;
  options.arguments = {"--batch"};
  PtySession session(cupsProgram, options);
  ASSERT_TRUE(waitsReadingInput(session.programPid()));  // its start is long over
  EXPECT_FALSE(mapsLibcups(session.programPid()));
  std::string header;
  for (const BatchInputColumn& column : batchInputColumns) header.append(column.name).append(",");
  header.pop_back();
  ASSERT_TRUE(session.type(header + "\n"));
  session.closeInput();
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
}

}  // namespace
}  // namespace rangestudy::testing

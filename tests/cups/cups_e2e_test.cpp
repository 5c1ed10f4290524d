// The real program printing through the test's private scheduler, on a pseudo-terminal:
// a copy built for the queue "lineprinter" there, and one built for the default
// destination, pointed at the scheduler by CUPS_SERVER.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/cups_printer_state.h"
#include "console/printer.h"
#include "printer_ending.h"
#include "private_cupsd.h"
#include "pty_session.h"
#include "scheduler_stand_in.h"
#include "study/batch_columns.h"
#include "study/check_places.h"
#include "study_screens.h"
#include "support/command_output.h"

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

  // The queue caught no job since useQueue.
  bool cupsCaughtNothing() { return cupsd.caughtJobs(queue).size() == jobsBefore_; }

  PrivateCupsd& cupsd = sharedCupsd();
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

// The job carries the destination's options as the user set them with lpoptions, and a
// pitch at which 80 columns fit A4 when they choose no layout of their own; the user's
// choice wins.
TEST_F(CupsPrinting, JobHasTheUsersOptionsAndAFittingPitchUnlessTheyChooseOne) {
  const std::string home = cupsd.directory() + "/home-options";
  const struct {
    const char* lpoptions;  // the user's options for the queue, "" for none
    const char* cpi;
    const char* lpi;
    const char* pageLeft;
  } cases[] = {
      {"", "12", "", ""},
      {"cpi=15 lpi=8", "15", "8", ""},
      {"page-left=72", "", "", "72"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lpoptions);
    useQueue();
    ASSERT_TRUE(cupsd.setUserOptions(home, queue, c.lpoptions));
    PtySession session(cupsProgram, onScheduler({"HOME=" + home}));
    ASSERT_TRUE(askForTheReport(session));
    finishNormally(session);
    const auto jobs = newJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].document, typicalReport);
    EXPECT_EQ(cupsd.jobAttribute(jobs[0].id, "cpi"), c.cpi);
    EXPECT_EQ(cupsd.jobAttribute(jobs[0].id, "lpi"), c.lpi);
    EXPECT_EQ(cupsd.jobAttribute(jobs[0].id, "page-left"), c.pageLeft);
  }
}

// A printer that takes twenty seconds a job: the next question comes while the job still
// prints (it used to come at the time-out), and the job completes afterwards.
TEST_F(CupsPrinting, SlowPrinterGivesTheNextQuestionWhileTheJobPrints) {
  useQueue({"", 0, 20});
  PtySession session(cupsProgram, onScheduler());
  ASSERT_TRUE(askForTheReport(session));
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));  // loosely
  const auto jobs = newJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(cupsd.jobState(jobs[0].id), IPP_JSTATE_PROCESSING);
  EXPECT_EQ(jobs[0].document, typicalReport);
  finishNormally(session);
  EXPECT_TRUE(cupsd.waitForJobState(jobs[0].id, IPP_JSTATE_COMPLETED, std::chrono::seconds(40)));
}

// The text of a PDF document as pdftotext lays it out, and its page size as pdfinfo gives
// it; the PDF as the backend caught it may start with a printer language header.
struct PdfText {
  std::string text;
  std::string pageSize;
};

PdfText readPdf(const std::string& document, const std::string& path) {
  const std::size_t start = document.find("%PDF");
  if (start == std::string::npos) return {};
  std::ofstream(path, std::ios::binary) << document.substr(start);
  PdfText pdf{commandOutput("pdftotext -layout '" + path + "' -"), {}};
  const std::string info = commandOutput("pdfinfo '" + path + "'");
  const std::size_t at = info.find("Page size:");
  if (at != std::string::npos) {
    const std::size_t from = info.find_first_not_of(' ', at + 10);
    pdf.pageSize = info.substr(from, info.find(" pts", from) - from);
  }
  return pdf;
}

std::size_t nonEmptyLines(std::string_view text) {
  std::size_t lines = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.substr(at, end - at).find_first_not_of(" \r\f") != std::string_view::npos) ++lines;
    at = end + 1;
  }
  return lines;
}

// Through the text filter onto A4 and onto Letter, every line of the report stays one
// line: the PDF, read back line by line, has as many lines of text as the report. At the
// filter's own pitch of 10 characters an inch, which the user may choose, the 80-column
// range line wraps on A4.
TEST_F(CupsPrinting, ReportOnAnA4OrLetterPageHasNoWrappedLine) {
  const std::string pdfQueue = "pdf-page";
  const std::string home = cupsd.directory() + "/home-pdf";
  const std::size_t reportLines = nonEmptyLines(typicalReport);
  const struct {
    const char* pageSize;
    const char* points;
    const char* lpoptions;
    std::size_t wrapped;  // lines that wrap
  } cases[] = {
      {"A4", "595 x 842", "", 0},
      {"Letter", "612 x 792", "", 0},
      {"A4", "595 x 842", "cpi=10", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pageSize) + ", lpoptions: " + c.lpoptions);
    ASSERT_TRUE(cupsd.setUpPdfQueue(pdfQueue, c.pageSize));
    ASSERT_TRUE(cupsd.setUserOptions(home, pdfQueue, c.lpoptions));
    PtySession session(cupsProgram,
                       onScheduler({"HOME=" + home, "RANGESTUDY_PRINTER=cups:" + pdfQueue}));
    ASSERT_TRUE(askForTheReport(session));
    finishNormally(session);
    const auto jobs = cupsd.waitForJobs(pdfQueue, 1, std::chrono::seconds(30));
    ASSERT_EQ(jobs.size(), 1u);
    const PdfText pdf = readPdf(jobs[0].document, cupsd.directory() + "/report.pdf");
    EXPECT_EQ(pdf.pageSize, c.points);
    EXPECT_EQ(nonEmptyLines(pdf.text), reportLines + c.wrapped) << pdf.text;
  }
}

// RANGESTUDY_PRINTER wins over the build's queue: a file gets the report appended, a
// device is written (one that is full is out of paper), and no job is made.
TEST_F(CupsPrinting, PrinterFromTheEnvironmentWinsOverTheBuildsQueue) {
  useQueue();
  const std::string file = cupsd.directory() + "/report-from-environment.txt";
  std::ofstream(file) << "Before\r\n";
  PtySession toFile(cupsProgram, onScheduler({"RANGESTUDY_PRINTER=" + file}));
  ASSERT_TRUE(askForTheReport(toFile));
  finishNormally(toFile);
  std::ifstream in(file, std::ios::binary);
  const std::string printed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(printed, "Before\r\n" + std::string(typicalReport));

  PtySession toDevice(cupsProgram, onScheduler({"RANGESTUDY_PRINTER=/dev/full"}));
  ASSERT_TRUE(askForTheReport(toDevice));
  expectPrinterErrorEnding(toDevice, printerOutOfPaper, checkPlace::reportHeading,
                           "cannot write to /dev/full: No space left on device");
  EXPECT_TRUE(cupsCaughtNothing());
}

// An empty or malformed RANGESTUDY_PRINTER prints nowhere: the hard copy is error 24, and
// standard error says why, with the value's outside bytes escaped.
TEST_F(CupsPrinting, EmptyOrMalformedPrinterFromTheEnvironmentIsNotReady) {
  useQueue();
  const struct {
    const char* value;
    const char* reason;
  } cases[] = {
      {"",
       "RANGESTUDY_PRINTER is empty: set it to cups, cups:NAME or the absolute path of a "
       "device or file, or unset it"},
      {"report.txt",
       "RANGESTUDY_PRINTER 'report.txt' is none of cups, cups:NAME with a valid "
       "queue name, or the absolute path of a device or file"},
      {"cups:a\x1b[2Jb",
       "RANGESTUDY_PRINTER 'cups:a\\x1b[2Jb' is none of cups, cups:NAME "
       "with a valid queue name, or the absolute path of a device or file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    PtySession session(cupsProgram, onScheduler({std::string("RANGESTUDY_PRINTER=") + c.value}));
    ASSERT_TRUE(askForTheReport(session));
    expectPrinterErrorEnding(session, printerTimeOut, checkPlace::reportHeading, c.reason);
  }
  EXPECT_TRUE(cupsCaughtNothing());
}

// A scheduler that stalls while the job is made (it used to hold the screen twice the
// time-out): error 24 once the ten seconds are over, and standard error says so.
TEST_F(CupsPrinting, SchedulerThatStallsWhileTheJobIsMadeEndsTheRunWithinTheTimeOut) {
  useQueue();
  constexpr int createJob = 5;  // the default, the destination, its state, its information
  const SchedulerStandIn standIn(cupsd.server(), cupsd.absentServer() + ".stalls", createJob,
                                 StandInFailure::stall);
  PtyOptions options = onScheduler();
  options.environment.back() = "CUPS_SERVER=" + standIn.path();
  PtySession session(cupsProgram, options);
  ASSERT_TRUE(askForTheReport(session));
  const auto asked = std::chrono::steady_clock::now();
  expectPrinterErrorEnding(
      session, printerTimeOut, checkPlace::reportHeading,
      "the printing system at " + standIn.path() + " did not answer within 10 seconds",
      std::chrono::seconds(30));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(13));  // loosely
  EXPECT_GE(standIn.requestsSeen(), createJob);
}

// How the scheduler or its queue fails the report.
enum class Setup { faultShown, stoppedQueue, missingQueue, noScheduler };

struct SchedulerCase {
  const char* title;
  Setup setup;
  BackendFault fault;  // the fault the queue's printer shows since a job before
  int errorNumber;
  std::string reason;  // of the line on standard error, "%s" for the scheduler's path
};

void PrintTo(const SchedulerCase& c, std::ostream* out) { *out << c.title; }

class CupsPrinterCondition : public CupsPrinting,
                             public ::testing::WithParamInterface<SchedulerCase> {};

// A printer that already shows a fault, a queue that is not ready, no queue or no
// scheduler: the run ends at the report's first byte with the printer's error line,
// below the hard-copy answer, and its exit status, with no job; once the terminal is
// given back, one line on standard error says why.
TEST_P(CupsPrinterCondition, EndsTheRunAtTheFirstByteAndSaysWhy) {
  const SchedulerCase& c = GetParam();
  useQueue(c.fault);
  if (c.setup == Setup::faultShown) {
    ASSERT_TRUE(cupsd.showFault(queue, c.fault.reason));
    jobsBefore_ = cupsd.waitForJobs(queue, jobsBefore_ + 1).size();
  }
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
  std::string server = cupsd.server();
  if (c.setup == Setup::noScheduler) {
    server = cupsd.absentServer();
    options.environment.back() = "CUPS_SERVER=" + server;
  }
  PtySession session(program, options);
  ASSERT_TRUE(askForTheReport(session));
  std::string reason = c.reason;
  if (const std::size_t at = reason.find("%s"); at != std::string::npos)
    reason.replace(at, 2, server);
  expectPrinterErrorEnding(session, c.errorNumber, checkPlace::reportHeading, reason);
  EXPECT_TRUE(newJobs(0).empty());
}

INSTANTIATE_TEST_SUITE_P(
    , CupsPrinterCondition,
    ::testing::Values(SchedulerCase{"OutOfPaper",
                                    Setup::faultShown,
                                    {"media-empty-error", 4},
                                    printerOutOfPaper,
                                    "printer 'lineprinter' is out of paper"},
                      SchedulerCase{"Jam",
                                    Setup::faultShown,
                                    {"media-jam-error", 4},
                                    printerDeviceFault,
                                    "printer 'lineprinter' has a paper jam"},
                      // The backend keeps trying a printer that is off-line.
                      SchedulerCase{"Offline",
                                    Setup::faultShown,
                                    {"offline-report", 0, 30},
                                    printerTimeOut,
                                    "printer 'lineprinter' is off-line"},
                      SchedulerCase{
                          "StoppedQueue",
                          Setup::stoppedQueue,
                          {},
                          printerTimeOut,
                          "printer 'lineprinter' is stopped: 'cupsenable lineprinter' starts it"},
                      SchedulerCase{"MissingQueue",
                                    Setup::missingQueue,
                                    {},
                                    printerTimeOut,
                                    "no printer or class 'no-such-queue' (from LPDEST) at %s"},
                      SchedulerCase{"NoScheduler",
                                    Setup::noScheduler,
                                    {},
                                    printerTimeOut,
                                    "no printing system answers at %s"}),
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

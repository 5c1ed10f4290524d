// The CUPS printer port against a real scheduler (the test's private cupsd): the jobs it
// makes, and the printer conditions it reads from the scheduler's states.
#include "platform/cups_printer_port.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "console/cups_printer_state.h"
#include "console/printer.h"
#include "platform/cups_library.h"
#include "private_cupsd.h"
#include "scheduler_stand_in.h"

namespace rangestudy::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view twoLines = "First line\r\nSecond line\r\n";

// Each test talks to the shared scheduler, with no default destination of its own.
class CupsPort : public ::testing::Test {
 protected:
  void SetUp() override {
    cupsSetServer(cupsd.server().c_str());
    unsetenv("LPDEST");
    unsetenv("PRINTER");
  }
  void TearDown() override { cupsSetServer(nullptr); }

  // Prints one report through the port: the status of the first failing call, or of its end.
  static PrinterStatus printReport(CupsPrinterPort& port, std::string_view studyName,
                                   std::string_view bytes) {
    port.beginReport(studyName);
    for (char c : bytes) {
      const PrinterStatus status = port.sendByte(static_cast<unsigned char>(c));
      if (!status.ok()) return status;
    }
    return port.endReport();
  }

  PrivateCupsd& cupsd = sharedCupsd();
};

TEST_F(CupsPort, EachReportIsOnePlainTextJobTitledWithTheStudysName) {
  ASSERT_TRUE(cupsd.setUpQueue("port-healthy"));
  CupsPrinterPort port("port-healthy");
  EXPECT_TRUE(printReport(port, "Hilltop", twoLines).ok());
  EXPECT_TRUE(printReport(port, "", "Another report\r\n").ok());
  const auto jobs = cupsd.waitForJobs("port-healthy", 2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].document, twoLines);
  EXPECT_EQ(jobs[0].title, "rangestudy: Hilltop");
  EXPECT_EQ(jobs[0].format, "text/plain");
  EXPECT_EQ(jobs[1].document, "Another report\r\n");
  EXPECT_EQ(jobs[1].title, "rangestudy");
  EXPECT_TRUE(cupsd.waitForJobState(jobs[0].id, IPP_JSTATE_COMPLETED));
  EXPECT_TRUE(cupsd.waitForJobState(jobs[1].id, IPP_JSTATE_COMPLETED));
  EXPECT_EQ(port.faultReason(), "");
}

TEST_F(CupsPort, NoNameTakesTheDefaultDestinationFromLpdest) {
  ASSERT_TRUE(cupsd.setUpQueue("port-default"));
  setenv("LPDEST", "port-default", 1);
  CupsPrinterPort port("");
  EXPECT_TRUE(printReport(port, "", twoLines).ok());
  const auto jobs = cupsd.waitForJobs("port-default", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, twoLines);
}

struct BackendCase {
  const char* queue;
  BackendFault fault;
  int errorNumber;     // 0 for none
  const char* reason;  // what the reason says of the printer, after its name
  bool stays;          // the fault stays on the queue after the job
  // Another reason as good, where the scheduler may show either first.
  const char* orReason = nullptr;
};

void PrintTo(const BackendCase& c, std::ostream* out) { *out << c.queue; }

class BackendCondition : public CupsPort, public ::testing::WithParamInterface<BackendCase> {};

// The printer reports its condition as it starts the job: within the settle window the
// report's end gives it; a printer slower to say so leaves it on the queue, and the next
// report's first byte gives it. The job was closed, not cancelled: what was sent stays.
TEST_P(BackendCondition, ReportsItsConditionAtTheReportsEndOrTheNextOnesFirstByte) {
  const BackendCase& c = GetParam();
  ASSERT_TRUE(cupsd.setUpQueue(c.queue, c.fault));
  CupsPrinterPort port(c.queue);
  PrinterStatus status = printReport(port, "", twoLines);
  const auto jobs = cupsd.waitForJobs(c.queue, 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, twoLines);
  if (status.ok() && c.stays) {
    ASSERT_TRUE(cupsd.waitForReason(c.queue, c.fault.reason));
    status = port.sendByte('R');
  }
  // A fault that does not stay is the queue's once the report has ended, as for lp.
  if (status.ok() && !c.stays && c.errorNumber != 0) return;
  EXPECT_EQ(printerErrorNumber(status), c.errorNumber);
  if (c.errorNumber != 0) {
    const std::string reason = port.faultReason();
    EXPECT_TRUE(reason.find(c.reason) != std::string::npos ||
                (c.orReason != nullptr && reason.find(c.orReason) != std::string::npos))
        << reason;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , BackendCondition,
    ::testing::Values(
        BackendCase{"paper-empty",
                    {"media-empty-error", 4},
                    printerOutOfPaper,
                    "'paper-empty' is out of paper",
                    true},
        BackendCase{"paper-needed",
                    {"media-needed-error", 4},
                    printerOutOfPaper,
                    "'paper-needed' needs paper",
                    true},
        BackendCase{
            "jam", {"media-jam-error", 4}, printerDeviceFault, "'jam' has a paper jam", true},
        BackendCase{"cover-open",
                    {"cover-open-error", 4},
                    printerDeviceFault,
                    "'cover-open' has a cover open",
                    true},
        BackendCase{"supply-empty",
                    {"marker-supply-empty-error", 4},
                    printerDeviceFault,
                    "'supply-empty' has an empty ink or toner",
                    true},
        BackendCase{"other-error",
                    {"other-error", 0},
                    printerDeviceFault,
                    "'other-error' reports an error",
                    true},
        BackendCase{"job-cancelled",
                    {"", 5},
                    printerDeviceFault,
                    "the printing system cancelled the job on printer 'job-cancelled'",
                    false},
        // Off-line: the backend asks for a retry later, or keeps trying.
        BackendCase{"offline-still-trying",
                    {"offline-report", 0, 30},
                    printerTimeOut,
                    "'offline-still-trying' is off-line",
                    true},
        // The backend asks to be tried again later: the job may say so before the queue
        // shows why, and either is error 24 with its reason.
        BackendCase{"timed-out",
                    {"timed-out-error", 6},
                    printerTimeOut,
                    "'timed-out' does not answer",
                    true,
                    "'timed-out' is not ready: the job waits for it"},
        // A warning is no failure.
        BackendCase{"paper-low", {"media-empty-warning", 0}, 0, "", false}),
    [](const ::testing::TestParamInfo<BackendCase>& info) {
      std::string name = info.param.queue;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

// A fault the printer reports once it has printed for a while is the print queue's
// business, as it is for lp: the report is done; the next one fails at its first byte.
TEST_F(CupsPort, FaultReportedWhileThePagePrintsIsTheQueuesUntilTheNextReport) {
  ASSERT_TRUE(cupsd.setUpQueue("port-late-fault", {"media-empty-error", 4, 0, 2}));
  CupsPrinterPort port("port-late-fault");
  EXPECT_TRUE(printReport(port, "", twoLines).ok());
  EXPECT_EQ(port.faultReason(), "");
  ASSERT_TRUE(cupsd.waitForReason("port-late-fault", "media-empty-error"));
  EXPECT_TRUE(port.sendByte('R').paperOut);
  EXPECT_EQ(port.faultReason(), "printer 'port-late-fault' is out of paper");
  EXPECT_EQ(cupsd.caughtJobs("port-late-fault").size(), 1u);
}

// A destination that is not ready gets no job at all: the first byte fails.
TEST_F(CupsPort, DestinationNotReadyFailsTheFirstByteWithNoJob) {
  ASSERT_TRUE(cupsd.setUpQueue("port-stopped"));
  ASSERT_TRUE(cupsd.stopQueue("port-stopped"));
  ASSERT_TRUE(cupsd.setUpQueue("port-rejecting"));
  ASSERT_TRUE(cupsd.rejectJobs("port-rejecting"));
  const std::string absent = cupsd.absentServer();
  const struct {
    const char* queue;
    bool scheduler;
    std::string reason;
  } cases[] = {
      {"port-stopped", true,
       "printer 'port-stopped' is stopped: 'cupsenable port-stopped' starts it"},
      {"port-rejecting", true,
       "printer 'port-rejecting' refuses jobs: 'cupsaccept port-rejecting' lets them in"},
      {"port-missing", true, "no printer or class 'port-missing' at " + cupsd.server()},
      // The scheduler has no default, and neither LPDEST nor PRINTER names one.
      {"", true, "no default printer: set one with 'lpoptions -d NAME' or LPDEST"},
      {"port-stopped", false, "no printing system answers at " + absent},
      // Not even the default destination without a scheduler.
      {"", false, "no printing system answers at " + absent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    cupsSetServer(c.scheduler ? cupsd.server().c_str() : absent.c_str());
    CupsPrinterPort port(c.queue);
    const PrinterStatus status = port.sendByte('x');
    EXPECT_TRUE(status.notReady);
    EXPECT_FALSE(status.paperOut || status.deviceFault);
    EXPECT_EQ(port.faultReason(), c.reason);
  }
  EXPECT_TRUE(cupsd.caughtJobs("port-stopped").empty());
  EXPECT_TRUE(cupsd.caughtJobs("port-rejecting").empty());
}

// Out of paper stays reported until a clean job: the next report fails at its first byte
// with 27, before anything is sent.
TEST_F(CupsPort, PrinterStillOutOfPaperFailsTheNextReportAtItsFirstByte) {
  ASSERT_TRUE(cupsd.setUpQueue("port-still-empty", {"media-empty-error", 4}));
  CupsPrinterPort port("port-still-empty");
  // Reported at the report's end, or, by a printer slower to say so, on the queue.
  const PrinterStatus ended = printReport(port, "", twoLines);
  if (ended.ok()) {
    ASSERT_TRUE(cupsd.waitForReason("port-still-empty", "media-empty-error"));
  } else {
    ASSERT_TRUE(ended.paperOut);
  }
  const PrinterStatus status = port.sendByte('x');
  EXPECT_TRUE(status.paperOut);
  EXPECT_EQ(cupsd.waitForJobs("port-still-empty", 1).size(), 1u);
}

// A slow printer (twenty seconds a job) gives the report back as soon as the scheduler
// holds the job, while it still prints; a job queued behind that one at once too.
TEST_F(CupsPort, SlowPrinterHasTheJobStillPrintingWhenTheReportEnds) {
  ASSERT_TRUE(cupsd.setUpQueue("port-slow", {"", 0, 20}));
  CupsPrinterPort port("port-slow");
  for (int report = 0; report < 2; ++report) {
    const auto before = Clock::now();
    EXPECT_TRUE(printReport(port, "", twoLines).ok()) << port.faultReason();
    // Within the settle window and what a busy machine adds; far below the time-out.
    EXPECT_LT(Clock::now() - before, 2s);
  }
  const auto jobs = cupsd.waitForJobs("port-slow", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(cupsd.jobState(jobs[0].id), IPP_JSTATE_PROCESSING);
}

// A scheduler that takes the connection and never answers: the printer is not ready once
// the time-out ends, and the port never waits much longer.
TEST_F(CupsPort, SchedulerThatNeverAnswersIsATimeOutWithinTheTimeOut) {
  const std::string path = cupsd.absentServer() + ".silent";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  cupsSetServer(path.c_str());
  const auto timeOut = 1500ms;
  CupsPrinterPort port("anything", timeOut);
  const auto before = Clock::now();
  EXPECT_TRUE(port.sendByte('x').notReady);
  const auto waited = Clock::now() - before;
  EXPECT_GE(waited, timeOut / 2);
  EXPECT_LE(waited, timeOut + 250ms);  // what a busy machine may add
  close(listener);
  unlink(path.c_str());
}

// A scheduler that stalls at any request of a report, or dies there: the printer is not
// ready, and the report never holds the screen past the time-out, whichever step it was
// (the scheduler's default, the destination, its state, its information, the job's
// creation, the document, the look after it).
TEST_F(CupsPort, SchedulerThatStallsOrDiesAtAnyStepIsNotReadyWithinTheTimeOut) {
  ASSERT_TRUE(cupsd.setUpQueue("port-stalls", {"", 0, 30}));  // still printing after each look
  const auto timeOut = 2500ms;
  const int maxRequests = 30;  // far more than a report makes
  for (const StandInFailure failure : {StandInFailure::stall, StandInFailure::die}) {
    const bool stalls = failure == StandInFailure::stall;
    // Each request of a report in turn, until the report is over before that request.
    int request = 1;
    for (; request <= maxRequests; ++request) {
      SCOPED_TRACE((stalls ? "stalls at request " : "dies at request ") + std::to_string(request));
      const SchedulerStandIn standIn(cupsd.server(), cupsd.absentServer() + ".stand-in", request,
                                     failure);
      cupsSetServer(standIn.path().c_str());
      CupsPrinterPort port("port-stalls", timeOut);
      const auto before = Clock::now();
      const PrinterStatus status = printReport(port, "", twoLines);
      const auto waited = Clock::now() - before;
      if (standIn.requestsSeen() < request) {
        EXPECT_TRUE(status.ok()) << port.faultReason();
        break;
      }
      EXPECT_EQ(printerErrorNumber(status), printerTimeOut) << port.faultReason();
      EXPECT_LE(waited, timeOut + 1s);  // what a busy machine may add
      const std::string said = stalls ? "did not answer within 2 seconds" : "printing system";
      EXPECT_NE(port.faultReason().find(said), std::string::npos) << port.faultReason();
    }
    EXPECT_LE(request, maxRequests) << "the report never ended before a request";
    // The default, the destination, its state, its information, the job, the document
    // and a look at the job were each tried.
    EXPECT_GE(request, 9);
  }
}

// libcups is opened by its name with every function the port calls, or not at all.
TEST(CupsLibraryOpen, NeedsTheLibraryAndEveryFunction) {
  EXPECT_TRUE(openCupsLibrary("libcups.so.2").has_value());
  EXPECT_FALSE(openCupsLibrary("libcups-absent.so.2").has_value());
  EXPECT_FALSE(openCupsLibrary("libm.so.6").has_value());  // loads, but is not libcups
  EXPECT_NE(cupsLibrary(), nullptr);
}

// Without libcups there is no printing system: the first byte is not ready, and no job
// reaches the queue.
TEST_F(CupsPort, NoLibcupsFailsTheFirstByteWithNoJob) {
  ASSERT_TRUE(cupsd.setUpQueue("port-no-library"));
  CupsPrinterPort port("port-no-library", defaultPrinterTimeOut,
                       []() -> const CupsLibrary* { return nullptr; });
  port.beginReport("");
  EXPECT_TRUE(port.sendByte('x').notReady);
  EXPECT_TRUE(port.endReport().ok());
  EXPECT_EQ(port.faultReason(), "no printing system: libcups.so.2 cannot be loaded");
  EXPECT_TRUE(cupsd.caughtJobs("port-no-library").empty());
}

}  // namespace
}  // namespace rangestudy::testing

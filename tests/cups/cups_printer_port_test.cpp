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
  // Each was handed over whole: the scheduler had completed it when the report ended.
  EXPECT_EQ(cupsd.jobState(jobs[0].id), ippJobCompleted);
  EXPECT_EQ(cupsd.jobState(jobs[1].id), ippJobCompleted);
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
  int errorNumber;  // of the status at the report's end, 0 for none
};

void PrintTo(const BackendCase& c, std::ostream* out) { *out << c.queue; }

class BackendCondition : public CupsPort, public ::testing::WithParamInterface<BackendCase> {};

// The printer reports its condition while it prints the job: the report's end gives it,
// and the job was closed, not cancelled, so everything sent stays sent.
TEST_P(BackendCondition, ReportsItsConditionAtTheEndOfTheReport) {
  const BackendCase& c = GetParam();
  ASSERT_TRUE(cupsd.setUpQueue(c.queue, c.fault));
  CupsPrinterPort port(c.queue);
  // The queue may or may not have stopped yet when the reason is seen: the error number
  // is the same either way.
  EXPECT_EQ(printerErrorNumber(printReport(port, "", twoLines)), c.errorNumber);
  const auto jobs = cupsd.waitForJobs(c.queue, 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, twoLines);
}

INSTANTIATE_TEST_SUITE_P(
    , BackendCondition,
    ::testing::Values(
        BackendCase{"paper-empty", {"media-empty-error", 4}, printerOutOfPaper},
        BackendCase{"paper-needed", {"media-needed-error", 4}, printerOutOfPaper},
        BackendCase{"jam", {"media-jam-error", 4}, printerDeviceFault},
        BackendCase{"cover-open", {"cover-open-error", 4}, printerDeviceFault},
        BackendCase{"supply-empty", {"marker-supply-empty-error", 4}, printerDeviceFault},
        BackendCase{"other-error", {"other-error", 0}, printerDeviceFault},
        BackendCase{"job-cancelled", {"", 5}, printerDeviceFault},
        // Off-line: the backend asks for a retry later, or keeps trying.
        BackendCase{"offline", {"offline-report", 6}, printerTimeOut},
        BackendCase{"offline-still-trying", {"offline-report", 0, 30}, printerTimeOut},
        BackendCase{"timed-out", {"timed-out-error", 6}, printerTimeOut},
        // A warning is no failure.
        BackendCase{"paper-low", {"media-empty-warning", 0}, 0}),
    [](const ::testing::TestParamInfo<BackendCase>& info) {
      std::string name = info.param.queue;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

// A destination that is not ready gets no job at all: the first byte fails.
TEST_F(CupsPort, DestinationNotReadyFailsTheFirstByteWithNoJob) {
  ASSERT_TRUE(cupsd.setUpQueue("port-stopped"));
  ASSERT_TRUE(cupsd.stopQueue("port-stopped"));
  ASSERT_TRUE(cupsd.setUpQueue("port-rejecting"));
  ASSERT_TRUE(cupsd.rejectJobs("port-rejecting"));
  for (const char* queue : {"port-stopped", "port-rejecting", "port-missing"}) {
    CupsPrinterPort port(queue);
    const PrinterStatus status = port.sendByte('x');
    EXPECT_TRUE(status.timedOut) << queue;
    EXPECT_FALSE(status.paperOut || status.deviceFault) << queue;
  }
  cupsSetServer(cupsd.absentServer().c_str());
  CupsPrinterPort port("port-stopped");
  EXPECT_TRUE(port.sendByte('x').timedOut) << "no scheduler";
  // Not even the default destination without a scheduler.
  CupsPrinterPort defaultPort("");
  EXPECT_TRUE(defaultPort.sendByte('x').timedOut) << "no scheduler, default destination";
  EXPECT_TRUE(cupsd.caughtJobs("port-stopped").empty());
  EXPECT_TRUE(cupsd.caughtJobs("port-rejecting").empty());
}

// Out of paper stays reported until a clean job: the next report fails at its first byte
// with 27, before anything is sent.
TEST_F(CupsPort, PrinterStillOutOfPaperFailsTheNextReportAtItsFirstByte) {
  ASSERT_TRUE(cupsd.setUpQueue("port-still-empty", {"media-empty-error", 4}));
  CupsPrinterPort port("port-still-empty");
  ASSERT_TRUE(printReport(port, "", twoLines).paperOut);
  const PrinterStatus status = port.sendByte('x');
  EXPECT_TRUE(status.paperOut);
  EXPECT_EQ(cupsd.waitForJobs("port-still-empty", 1).size(), 1u);
}

// A healthy printer still busy with a job when the time-out ends has it spooled; a job
// queued behind that one is printed as far as the report goes, at once.
TEST_F(CupsPort, JobStillPrintingOrQueuedBehindAnotherOnAHealthyPrinterIsPrinted) {
  ASSERT_TRUE(cupsd.setUpQueue("port-busy", {"", 0, 30}));
  const auto timeOut = 1500ms;
  CupsPrinterPort port("port-busy", timeOut);
  EXPECT_TRUE(printReport(port, "", twoLines).ok());  // still printing at the time-out
  const auto before = Clock::now();
  EXPECT_TRUE(printReport(port, "", twoLines).ok());  // queued behind the first
  EXPECT_LT(Clock::now() - before, timeOut / 2);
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
  EXPECT_TRUE(port.sendByte('x').timedOut);
  const auto waited = Clock::now() - before;
  EXPECT_GE(waited, timeOut / 2);
  EXPECT_LE(waited, timeOut + 250ms);  // what a busy machine may add
  close(listener);
  unlink(path.c_str());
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
  EXPECT_TRUE(port.sendByte('x').timedOut);
  EXPECT_TRUE(port.endReport().ok());
  EXPECT_TRUE(cupsd.caughtJobs("port-no-library").empty());
}

}  // namespace
}  // namespace rangestudy::testing

// A printer that runs out of paper, reports a device fault, has nobody reading it or
// stops taking bytes in the middle of the report: the run ends with that printer's error
// line and exit status 0, the bytes sent before stay printed, and the terminal is given
// back. The status bits come from a fake port (fake_printer/fake_lp.cpp) preloaded into
// the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/printer.h"
#include "printer_ending.h"
#include "pty_session.h"
#include "study/check_places.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

using namespace std::chrono_literals;

const std::string printerPath = RANGESTUDY_E2E_PRINTER;

// The environment that puts the fake port in front of the program's C library: once
// `failAfter` bytes are printed, its status reports `condition` (paper, fault, both).
std::vector<std::string> fakePortEnvironment(std::string_view condition, std::size_t failAfter) {
  // The sanitizer runtime would refuse to start behind a preloaded library.
  std::string asanOptions = "ASAN_OPTIONS=";
  if (const char* options = std::getenv("ASAN_OPTIONS"); options != nullptr && *options != 0)
    asanOptions += std::string(options) + ":";
  asanOptions += "verify_asan_link_order=0";
  return {std::string("LD_PRELOAD=") + RANGESTUDY_E2E_FAKE_LP,
          std::string("FAKE_LP_DEVICE=") + RANGESTUDY_E2E_PRINTER,
          "FAKE_LP_FAIL_AFTER=" + std::to_string(failAfter),
          "FAKE_LP_STATUS=" + std::string(condition), asanOptions};
}

struct PortCondition {
  const char* title;
  const char* condition;
  std::size_t failAfter;  // bytes printed when the port starts to report the condition
  int errorNumber;
  const char* reason;  // after "printer PATH "
};

void PrintTo(const PortCondition& c, std::ostream* out) { *out << c.title; }

// Where a byte of the typical report stands: the offset just after the first `text`.
std::size_t afterText(std::string_view text) { return typicalReport.find(text) + text.size(); }

class PrinterCondition : public ::testing::TestWithParam<PortCondition> {};

TEST_P(PrinterCondition, EndsTheRunWithItsErrorAndKeepsWhatWasPrinted) {
  const PortCondition& c = GetParam();
  ASSERT_LE(c.failAfter, typicalReport.size());
  emptyPrinter();
  PtySession session(programUnderTest, {24, 80, InputSource::terminal,
                                        fakePortEnvironment(c.condition, c.failAfter)});
  ASSERT_TRUE(askForTheReport(session));
  expectPrinterErrorEnding(session, c.errorNumber, placeOfByte(c.failAfter),
                           "printer " + printerPath + " " + c.reason);
  EXPECT_EQ(printedBytes(), typicalReport.substr(0, c.failAfter));
}

INSTANTIATE_TEST_SUITE_P(
    , PrinterCondition,
    ::testing::Values(
        PortCondition{"OutOfPaperAtTheFirstByte", "paper", 1, printerOutOfPaper, "is out of paper"},
        PortCondition{"OutOfPaperInTheMiddleOfALine", "paper", afterText("Transmitter po"),
                      printerOutOfPaper, "is out of paper"},
        PortCondition{"DeviceFaultInsideANumber", "fault", afterText("receiver: .34999"),
                      printerDeviceFault, "reports a fault"},
        // Out of paper takes precedence over the device fault reported with it.
        PortCondition{"OutOfPaperAndDeviceFault", "both", afterText("Operating"), printerOutOfPaper,
                      "is out of paper"},
        PortCondition{"DeviceFaultAtTheCarriageReturnOfALineEnd", "fault", afterText("are:\r"),
                      printerDeviceFault, "reports a fault"},
        PortCondition{"OutOfPaperAtTheLineFeedOfALineEnd", "paper", afterText("high-band.\r\n"),
                      printerOutOfPaper, "is out of paper"},
        // The range line fills its 80 columns and ends by itself.
        PortCondition{"DeviceFaultAtTheLineFeedOfTheAutomaticWrap", "fault", afterText("miles\r\n"),
                      printerDeviceFault, "reports a fault"},
        PortCondition{"OutOfPaperAtTheLastByte", "paper", typicalReport.size(), printerOutOfPaper,
                      "is out of paper"}),
    [](const ::testing::TestParamInfo<PortCondition>& info) { return info.param.title; });

// A stack overflow deep inside the first hard copy, with the terminal raw, autowrap off
// and the scroll region set: the handler runs on a stack of its own, gives the terminal
// back, and the program ends by SIGSEGV (under the address sanitizer, by its report of
// the overflow).
TEST(StackOverflowAtTheFirstHardCopy, GivesTheTerminalBackFirst) {
  emptyPrinter();
  PtySession session(programUnderTest,
                     {24, 80, InputSource::terminal, fakePortEnvironment("overflow", 0)});
  ASSERT_TRUE(askForTheReport(session));
  const ProcessEnd end = session.waitExit();
#ifdef __SANITIZE_ADDRESS__
  EXPECT_FALSE(end.running);
#else
  EXPECT_EQ(end, ProcessEnd::killedBy(SIGSEGV));
#endif
  EXPECT_TRUE(terminalGivenBack(session));
}

// The fake port's ready status lets the whole report through, and the run goes on.
TEST(ReadyPrinterPort, PrintsTheWholeReport) {
  emptyPrinter();
  PtySession session(programUnderTest, {24, 80, InputSource::terminal,
                                        fakePortEnvironment("both", typicalReport.size() + 1)});
  ASSERT_TRUE(askForTheReport(session));
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "n");
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_EQ(printedBytes(), typicalReport);
  EXPECT_TRUE(terminalGivenBack(session));
}

// The printer path as a FIFO for one test, a regular empty file again afterwards.
class PrinterFifo : public ::testing::Test {
 protected:
  // The shared printer file of the program under test, or a program copy and printer
  // file of the test's own.
  explicit PrinterFifo(std::string path = RANGESTUDY_E2E_PRINTER,
                       std::string program = programUnderTest)
      : path_(std::move(path)), program_(std::move(program)) {}

  void SetUp() override {
    removeFile();
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0) << std::strerror(errno);
  }
  void TearDown() override {
    if (reader_ >= 0) close(reader_);
    removeFile();
    if (sharedFile()) emptyPrinter();
  }

  [[nodiscard]] bool sharedFile() const { return path_ == RANGESTUDY_E2E_PRINTER; }
  void removeFile() {
    if (sharedFile()) {
      removePrinter();
    } else {
      std::remove(path_.c_str());
    }
  }

  // Opens the reading end and fills the pipe so that it takes only `room` more bytes,
  // after which nobody reads it.
  void readerStopsAfter(std::size_t room) {
    reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader_, 0) << std::strerror(errno);
    const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // One page of buffer, of which room bytes are left; small writes fill up its last page.
    ASSERT_EQ(fcntl(writer, F_SETPIPE_SZ, static_cast<int>(pageSize)), pageSize)
        << std::strerror(errno);
    filler_.assign(static_cast<std::size_t>(pageSize) - room, '#');
    ASSERT_EQ(write(writer, filler_.data(), filler_.size()), std::ssize(filler_));
    close(writer);
  }

  // Waits, reading the program's output meanwhile, until the pipe holds a whole page.
  bool pipeFull(PtySession& session) {
    const auto deadline = std::chrono::steady_clock::now() + defaultWaitTimeout;
    const long pageSize = sysconf(_SC_PAGESIZE);
    for (;;) {
      int held = 0;
      if (ioctl(reader_, FIONREAD, &held) == 0 && held == pageSize) return true;
      if (std::chrono::steady_clock::now() >= deadline || session.ended()) return false;
      session.waitFor([](const VtermScreen&) { return false; }, 5ms);
    }
  }

  // What the pipe holds beyond the filler.
  std::string bytesTaken() {
    std::string held;
    char buffer[4096];
    for (ssize_t n; (n = read(reader_, buffer, sizeof buffer)) > 0;)
      held.append(buffer, static_cast<std::size_t>(n));
    if (held.compare(0, filler_.size(), filler_) != 0) return "<filler missing> " + held;
    return held.substr(filler_.size());
  }

  const std::string path_;
  const std::string program_;
  int reader_ = -1;
  std::string filler_;
};

// A program copy whose printer is a FIFO of the test's own: a test that waits out the
// printer's time-out runs beside the others instead of holding the shared printer file.
class OwnPrinterFifo : public PrinterFifo {
 protected:
  OwnPrinterFifo() : PrinterFifo(RANGESTUDY_E2E_OWN_PRINTER, RANGESTUDY_E2E_OWN_PRINTER_PROGRAM) {}
};

// Nobody has the FIFO open for reading: the printer cannot be opened, a time-out at once.
TEST_F(PrinterFifo, NobodyReadingIsATimeOutAtTheFirstByte) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(askForTheReport(session));
  expectPrinterErrorEnding(session, printerTimeOut, checkPlace::reportHeading,
                           "cannot open " + printerPath + ": No such device or address");
}

// The reader goes away while the program waits to send a byte: the failed write ends the
// run with error 24 at once, and the broken pipe does not end the process.
TEST_F(PrinterFifo, AReaderThatGoesAwayIsATimeOutAtOnce) {
  constexpr std::size_t room = 300;
  ASSERT_NO_FATAL_FAILURE(readerStopsAfter(room));
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(askForTheReport(session));
  ASSERT_TRUE(pipeFull(session));  // the byte after `room` waits
  close(reader_);
  reader_ = -1;
  expectPrinterErrorEnding(session, printerTimeOut, placeOfByte(room + 1),
                           "cannot write to " + printerPath + ": Broken pipe");
}

// A printer file that is not there is not made: a time-out at the first byte.
TEST(MissingPrinterFile, IsATimeOutAndIsNotCreated) {
  removePrinter();
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(askForTheReport(session));
  expectPrinterErrorEnding(session, printerTimeOut, checkPlace::reportHeading,
                           "cannot open " + printerPath + ": No such file or directory");
  struct stat info {};
  EXPECT_NE(stat(RANGESTUDY_E2E_PRINTER, &info), 0);
  emptyPrinter();
}

// The reader stops taking bytes in the middle of the report: after the printer's time-out
// (ten seconds) the run ends with error 24.
TEST_F(OwnPrinterFifo, AByteNotTakenInTimeIsATimeOut) {
  constexpr std::size_t room = 200;
  ASSERT_NO_FATAL_FAILURE(readerStopsAfter(room));
  PtySession session(program_, {24, 80});
  ASSERT_TRUE(askForTheReport(session));
  expectPrinterErrorEnding(session, printerTimeOut, placeOfByte(room + 1),
                           "printer " + path_ + " did not take a byte within 10 seconds", 30s);
  EXPECT_EQ(bytesTaken(), typicalReport.substr(0, room));
}

}  // namespace
}  // namespace rangestudy::testing

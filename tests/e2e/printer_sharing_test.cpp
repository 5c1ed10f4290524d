// The printer file as other programs meet it: two copies of the program printing at once,
// another holding the file's lock, and a file that reaches the size limit of `ulimit -f`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "console/printer.h"
#include "printer_ending.h"
#include "pty_session.h"
#include "study/check_places.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

using namespace std::chrono_literals;

// The printer file open and locked, as another copy of the program holds it while it
// prints a report.
class HeldPrinterLock {
 public:
  HeldPrinterLock() : fd_(open(RANGESTUDY_E2E_PRINTER, O_WRONLY | O_APPEND | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << std::strerror(errno);
    EXPECT_EQ(flock(fd_, LOCK_EX), 0) << std::strerror(errno);
  }
  ~HeldPrinterLock() { release(); }
  HeldPrinterLock(const HeldPrinterLock&) = delete;
  HeldPrinterLock& operator=(const HeldPrinterLock&) = delete;

  // Prints some bytes of its own while it holds the lock.
  void print(std::string_view bytes) const {
    EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), std::ssize(bytes));
  }
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Answers "n" at the rerun question and waits for the normal end.
void finishNormally(PtySession& session) {
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "n");
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Both copies are told to print while another report holds the printer; once it lets
// go, each report comes out whole, one after the other (before the lock, their bytes
// came out interleaved one by one).
TEST(PrinterSharing, TwoCopiesPrintingAtOnceGiveTwoWholeReports) {
  emptyPrinter();
  PtySession first(programUnderTest, {24, 80});
  PtySession second(programUnderTest, {24, 80});
  for (PtySession* session : {&first, &second}) {
    ASSERT_TRUE(enterStudy(*session, "2", "n", "", typicalAnswers));
    ASSERT_TRUE(showsPrompt(*session, 7, hardCopyPrompt));
  }
  auto other = std::make_unique<HeldPrinterLock>();
  constexpr std::string_view otherReport = "Another report\r\n";
  other->print(otherReport);
  answer(first, "y");
  answer(second, "y");
  first.waitFor([](const VtermScreen&) { return false; }, 100ms);  // both wait for the lock
  other.reset();
  finishNormally(first);
  finishNormally(second);
  EXPECT_EQ(printedBytes(), std::string(otherReport) + typicalReport + typicalReport);
}

// A printer another program keeps locked for longer than the time-out is not ready:
// error 24 at the report's first byte, and nothing of the report is printed.
TEST(PrinterSharing, PrinterLockedForGoodIsATimeOutWithNothingPrinted) {
  emptyPrinter();
  const HeldPrinterLock other;
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(askForTheReport(session));
  expectPrinterErrorEnding(session, printerTimeOut, checkPlace::reportHeading,
                           std::string(RANGESTUDY_E2E_PRINTER) +
                               " is locked by another program for more than 10 seconds",
                           20s);
  EXPECT_EQ(printedBytes(), "");
}

// The limit that `ulimit -f` sets, for the processes started while it is set.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    const rlimit limit{bytes, saved_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0) << std::strerror(errno);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

// The printer file reaches the size limit in the middle of the report: the write refused
// as too large is out of paper, with its error line, and what fitted stays printed (the
// size limit's signal once ended the program with no error line).
TEST(PrinterFileSizeLimit, WriteRefusedAsTooLargeIsOutOfPaper) {
  emptyPrinter();
  constexpr std::size_t limit = 200;
  std::unique_ptr<PtySession> session;
  {
    const FileSizeLimit small(limit);
    session = std::make_unique<PtySession>(programUnderTest, PtyOptions{24, 80});
  }
  ASSERT_TRUE(askForTheReport(*session));
  expectPrinterErrorEnding(
      *session, printerOutOfPaper, placeOfByte(limit + 1),
      "cannot write to " + std::string(RANGESTUDY_E2E_PRINTER) + ": File too large");
  EXPECT_EQ(printedBytes(), typicalReport.substr(0, limit));
}

}  // namespace
}  // namespace rangestudy::testing

#include "platform/posix_printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace rangestudy {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct StatusCase {
  int statusByte;
  bool paperOut;
  bool deviceFault;
};

class PortStatusBits : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PortStatusBits, MapToThePrinterState) {
  const StatusCase& c = GetParam();
  const PrinterStatus status = printerStatusFromPortByte(c.statusByte);
  EXPECT_EQ(status.paperOut, c.paperOut);
  EXPECT_EQ(status.deviceFault, c.deviceFault);
  EXPECT_FALSE(status.notReady);
}

constexpr int readyPrinter = LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP;  // 0xd8

INSTANTIATE_TEST_SUITE_P(
    Table, PortStatusBits,
    ::testing::Values(StatusCase{readyPrinter, false, false},
                      // Busy and off-line are no faults of their own: a byte not taken
                      // within the time-out is.
                      StatusCase{LP_PSELECD | LP_PERRORP, false, false},
                      StatusCase{LP_PERRORP, false, false},
                      StatusCase{readyPrinter | LP_POUTPA, true, false},
                      StatusCase{readyPrinter & ~LP_PERRORP, false, true},
                      StatusCase{(readyPrinter | LP_POUTPA) & ~LP_PERRORP, true, true},
                      StatusCase{0x00, false, true}, StatusCase{0xff, true, false}));

// A directory of the test's own for the files that stand in for printers.
class PrinterPortFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "printer-port-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
  }

  std::string dir;
};

TEST_F(PrinterPortFiles, RegularFileTakesEveryByteAfterWhatItHeld) {
  const std::string path = dir + "/lp0";
  std::ofstream(path) << "earlier report\r\n";
  PosixPrinterPort port(path);
  for (unsigned char byte : std::string("Range\r\n")) {
    EXPECT_TRUE(port.sendByte(byte).ok());
  }
  EXPECT_EQ(contents(path), "earlier report\r\nRange\r\n");
}

TEST_F(PrinterPortFiles, DeviceIsOpenedAtTheFirstByteNotBefore) {
  const std::string path = dir + "/lp0";
  PosixPrinterPort port(path);
  EXPECT_FALSE(exists(path));
  std::ofstream(path).close();  // the printer is switched on after the program started
  EXPECT_TRUE(port.sendByte('x').ok());
  EXPECT_EQ(contents(path), "x");
}

TEST_F(PrinterPortFiles, MissingDeviceIsNotReadyAndIsNotCreated) {
  const std::string path = dir + "/lp0";
  PosixPrinterPort port(path);
  const PrinterStatus status = port.sendByte('x');
  EXPECT_TRUE(status.notReady);
  EXPECT_FALSE(status.paperOut);
  EXPECT_FALSE(status.deviceFault);
  EXPECT_FALSE(exists(path));
}

TEST_F(PrinterPortFiles, FifoNobodyReadsIsNotReadyAtOnce) {
  const std::string path = dir + "/fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  PosixPrinterPort port(path);
  const auto before = Clock::now();
  EXPECT_TRUE(port.sendByte('x').notReady);
  EXPECT_LT(Clock::now() - before, defaultPrinterTimeOut / 2);  // no wait for the time-out
}

TEST_F(PrinterPortFiles, ByteNotTakenWithinTheTimeOutTimesOut) {
  const std::string path = dir + "/fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int capacity = fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  const milliseconds timeOut(60);
  PosixPrinterPort port(path, timeOut);
  for (int i = 0; i < capacity; ++i) ASSERT_TRUE(port.sendByte('a').ok()) << i;
  // The reader has stopped reading: the pipe is full.
  const auto before = Clock::now();
  const PrinterStatus status = port.sendByte('b');
  const auto waited = Clock::now() - before;
  EXPECT_TRUE(status.notReady);
  EXPECT_GE(waited, timeOut);
  EXPECT_LT(waited, defaultPrinterTimeOut / 2);  // bounded by its own time-out, far below
  // Once the reader reads again, the next byte goes through on the same descriptor.
  char buffer[8192];
  ASSERT_EQ(read(reader, buffer, sizeof buffer), capacity);
  EXPECT_TRUE(port.sendByte('c').ok());
  close(reader);
}

TEST_F(PrinterPortFiles, ReaderGoneFailsTheByteWithoutEndingTheProcess) {
  const std::string path = dir + "/fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PosixPrinterPort port(path, milliseconds(50));
  ASSERT_TRUE(port.sendByte('a').ok());
  close(reader);
  EXPECT_TRUE(port.sendByte('b').notReady);  // EPIPE, and SIGPIPE did not end the test
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// Another copy of the program printing to the same file holds its lock.
TEST_F(PrinterPortFiles, ReportWaitsForTheLockOfAnotherAndHoldsItsOwnToItsEnd) {
  const std::string path = dir + "/lp0";
  std::ofstream(path).close();
  const int other = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  const milliseconds timeOut(60);
  PosixPrinterPort port(path, timeOut);
  const auto before = Clock::now();
  EXPECT_TRUE(port.sendByte('a').notReady);  // locked for longer than the time-out
  EXPECT_GE(Clock::now() - before, timeOut);
  EXPECT_EQ(contents(path), "");
  ASSERT_EQ(flock(other, LOCK_UN), 0);
  EXPECT_TRUE(port.sendByte('b').ok());
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1);  // the report holds it now
  EXPECT_TRUE(port.sendByte('c').ok());
  EXPECT_TRUE(port.endReport().ok());
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);  // and lets it go at its end
  EXPECT_EQ(contents(path), "bc");
  close(other);
}

// Prints five bytes to `path` with the file size limited to four, SIGXFSZ ignored; exits
// with 0 when the fifth is refused as out of paper.
[[noreturn]] void printBeyondTheSizeLimit(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{4, 4};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  PosixPrinterPort port(path);
  for (unsigned char byte : std::string("abcd"))
    if (!port.sendByte(byte).ok()) std::_Exit(3);
  const PrinterStatus status = port.sendByte('e');
  std::_Exit(status.paperOut && !status.deviceFault ? 0 : 4);
}

// A write beyond the file size limit fails with EFBIG: no room, like a full disk.
TEST_F(PrinterPortFiles, FileAtTheSizeLimitIsOutOfPaper) {
  const std::string path = dir + "/lp0";
  std::ofstream(path).close();
  EXPECT_EXIT(printBeyondTheSizeLimit(path), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contents(path), "abcd");
}

TEST_F(PrinterPortFiles, DirectoryIsNotAPrinter) {
  PosixPrinterPort port(dir);
  EXPECT_TRUE(port.sendByte('x').notReady);
}

}  // namespace
}  // namespace rangestudy

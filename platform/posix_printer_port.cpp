// System calls: open, fstat, fcntl, flock, write, poll, ioctl(LPGETSTATUS), close, and
// those of SigpipeGuard; see posix_printer_port.h.
#include "platform/posix_printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "console/printable_text.h"
#include "platform/sigpipe_guard.h"

namespace rangestudy {

namespace {

using Clock = std::chrono::steady_clock;

// Between two tries at a device that claims to be writable and then refuses the byte
// (the lp driver has no poll of its own).
constexpr std::chrono::milliseconds retryPause{10};

// Between two tries at a lock that another copy of the program holds.
constexpr std::chrono::milliseconds lockRetryPause{5};

// One byte, with SIGPIPE kept from ending the process.
ssize_t writeWithoutSigpipe(int fd, unsigned char byte) {
  const SigpipeGuard guard;
  return write(fd, &byte, 1);
}

// Waits until `fd` may take a byte or the time is up; true when poll said it may.
bool waitWritable(int fd, Clock::duration left) {
  const auto ms = std::max<std::chrono::milliseconds::rep>(
      std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0);  // never -1: no end
  pollfd entry{fd, POLLOUT, 0};
  return poll(&entry, 1, static_cast<int>(ms)) > 0;
}

std::string seconds(std::chrono::milliseconds time) { return std::to_string(time.count() / 1000); }

}  // namespace

PrinterStatus printerStatusFromPortByte(int statusByte) {
  PrinterStatus status;
  status.paperOut = (statusByte & LP_POUTPA) != 0;
  status.deviceFault = (statusByte & LP_PERRORP) == 0;
  return status;
}

PosixPrinterPort::PosixPrinterPort(std::string devicePath, std::chrono::milliseconds timeOut)
    : path_(std::move(devicePath)), timeOut_(timeOut) {}

PosixPrinterPort::~PosixPrinterPort() {
  if (fd_ >= 0) close(fd_);
}

PrinterStatus PosixPrinterPort::sendByte(unsigned char byte) {
  PrinterStatus status;
  status.notReady = true;
  if (fd_ < 0 && !openDevice())
    return failed(status, "cannot open " + shownPath() + ": " + std::strerror(lastError_));
  if (!locked_ && !lockBeforeDeadline())
    return failed(status, shownPath() + " is locked by another program for more than " +
                              seconds(timeOut_) + " seconds");
  const WriteOutcome outcome = writeBeforeDeadline(byte);
  status = readStatus();
  if (outcome == WriteOutcome::paperRefused) status.paperOut = true;
  if (outcome != WriteOutcome::written) status.notReady = true;
  if (status.ok()) return status;
  return failed(status, writeFailure(outcome, status));
}

PrinterStatus PosixPrinterPort::failed(PrinterStatus status, std::string reason) {
  faultReason_ = std::move(reason);
  return status;
}

// The words for a byte that did not get through, for the condition whose error number
// counts (out of paper before a device fault before not ready).
std::string PosixPrinterPort::writeFailure(WriteOutcome outcome,
                                           const PrinterStatus& status) const {
  if (outcome == WriteOutcome::paperRefused)
    return "cannot write to " + shownPath() + ": " + std::strerror(lastError_);
  if (status.paperOut) return "printer " + shownPath() + " is out of paper";
  if (status.deviceFault) return "printer " + shownPath() + " reports a fault";
  if (outcome == WriteOutcome::timedOut)
    return "printer " + shownPath() + " did not take a byte within " + seconds(timeOut_) +
           " seconds";
  if (outcome == WriteOutcome::failed)
    return "cannot write to " + shownPath() + ": " + std::strerror(lastError_);
  return "printer " + shownPath() + " does not answer: " + std::strerror(lastError_);
}

bool PosixPrinterPort::openDevice() {
  const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = errno;
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    // A file standing in for the printer: each run's report follows the earlier ones.
    if (S_ISREG(info.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
    pipeLike_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
  }
  fd_ = fd;
  return true;
}

// Takes the device's exclusive lock for this report, trying until the time-out ends.
// A descriptor that cannot be locked at all (no locks on its file system) is printed
// to without one.
bool PosixPrinterPort::lockBeforeDeadline() {
  const Clock::time_point deadline = Clock::now() + timeOut_;
  for (;;) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;
    const Clock::duration left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(left, lockRetryPause));
  }
  locked_ = true;
  return true;
}

PrinterStatus PosixPrinterPort::endReport() {
  if (locked_) flock(fd_, LOCK_UN);
  locked_ = false;
  return {};
}

// Tries until the byte is taken, the device refuses it for good, or the time-out ends.
PosixPrinterPort::WriteOutcome PosixPrinterPort::writeBeforeDeadline(unsigned char byte) {
  const Clock::time_point deadline = Clock::now() + timeOut_;
  bool pollSaidWritable = false;
  for (;;) {
    const ssize_t written = pipeLike_ ? writeWithoutSigpipe(fd_, byte) : write(fd_, &byte, 1);
    if (written == 1) return WriteOutcome::written;
    if (written < 0 && errno == EINTR) continue;
    // No room left: a full disk, or a file at the size limit (SIGXFSZ is ignored).
    if (written < 0) lastError_ = errno;
    if (written < 0 && (errno == ENOSPC || errno == EFBIG)) return WriteOutcome::paperRefused;
    if (written < 0 && errno != EAGAIN) return WriteOutcome::failed;
    const Clock::duration left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return WriteOutcome::timedOut;
    if (pollSaidWritable) std::this_thread::sleep_for(std::min<Clock::duration>(left, retryPause));
    pollSaidWritable = waitWritable(fd_, deadline - Clock::now());
  }
}

// The port's status bits, where the device has them.
PrinterStatus PosixPrinterPort::readStatus() {
  PrinterStatus status;
  if (!hasStatus_) return status;
  int statusByte = 0;
  if (ioctl(fd_, LPGETSTATUS, &statusByte) == 0) return printerStatusFromPortByte(statusByte);
  if (errno == ENOTTY || errno == EINVAL) {
    hasStatus_ = false;  // no status request on this kind of file
  } else {
    lastError_ = errno;
    status.notReady = true;  // the device is there but does not answer
  }
  return status;
}

}  // namespace rangestudy

// The printer as a device file (a parallel or USB printer, or any file standing in for one).
//
// System calls: open(O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) at the first byte,
// never before, and no O_CREAT; fstat, fcntl(F_SETFL, O_APPEND) for a regular file;
// flock(LOCK_EX | LOCK_NB) at the first byte of each report, flock(LOCK_UN) at its end;
// write of one byte; poll(POLLOUT) towards the deadline; ioctl(LPGETSTATUS) after each
// byte; pthread_sigmask, sigpending, sigtimedwait (a write to a pipe nobody reads fails
// with EPIPE instead of killing the process with SIGPIPE); close at the end.
#pragma once

#include <chrono>
#include <string>

#include "console/printable_text.h"
#include "console/printer_port.h"
#include "platform/platform_layer.h"

namespace rangestudy {

// How long a byte may take to be accepted before the printer counts as timed out.
inline constexpr std::chrono::milliseconds defaultPrinterTimeOut{10'000};

// The printer's state from the status byte of its port: paper out when LP_POUTPA (0x20)
// is set, a device fault when the error line LP_PERRORP (0x08, active low) is clear.
PrinterStatus printerStatusFromPortByte(int statusByte);

// `PrinterPort` on a device path. The device is opened at the first byte and kept open
// for the rest of the run. A path that cannot be opened (missing, no permission, a FIFO
// nobody reads) is a printer that is not ready: timed out. A byte not taken within the
// time-out is timed out too; the wait never blocks longer. A device without a status
// request (a regular file, a FIFO) reports only failed writes. A write refused for lack
// of room (a full disk, or a file at the size limit of `ulimit -f`) is out of paper.
//
// Each report holds an exclusive lock on the open device from its first byte to its
// end, so that a report of another copy of the program never runs into it. A lock held
// by someone else for longer than the time-out is a printer that is not ready.
class PosixPrinterPort : public PrinterPort {
 public:
  explicit PosixPrinterPort(std::string devicePath,
                            std::chrono::milliseconds timeOut = defaultPrinterTimeOut);
  ~PosixPrinterPort() override;
  PosixPrinterPort(const PosixPrinterPort&) = delete;
  PosixPrinterPort& operator=(const PosixPrinterPort&) = delete;

  PrinterStatus sendByte(unsigned char byte) override;
  PrinterStatus endReport() override;
  [[nodiscard]] std::string faultReason() const override { return faultReason_; }

 private:
  enum class WriteOutcome { written, paperRefused, timedOut, failed };

  bool openDevice();
  bool lockBeforeDeadline();
  WriteOutcome writeBeforeDeadline(unsigned char byte);
  PrinterStatus readStatus();
  PrinterStatus failed(PrinterStatus status, std::string reason);
  [[nodiscard]] std::string shownPath() const { return printableText(path_); }
  [[nodiscard]] std::string writeFailure(WriteOutcome outcome, const PrinterStatus& status) const;

  std::string path_;
  std::chrono::milliseconds timeOut_;
  int fd_ = -1;
  bool pipeLike_ = false;  // a FIFO or socket: a write may raise SIGPIPE
  bool hasStatus_ = true;  // the device answers LPGETSTATUS
  bool locked_ = false;    // this report holds the device's lock
  int lastError_ = 0;      // errno of the last call that failed
  std::string faultReason_;
};

}  // namespace rangestudy

// The byte stream to the printer, with the state it reports after each byte.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

struct PrinterStatus {
  bool paperOut = false;
  bool deviceFault = false;
  // The byte was not taken in time, the device or destination is not there, or it is
  // stopped, off-line or refuses work.
  bool notReady = false;

  [[nodiscard]] bool ok() const { return !paperOut && !deviceFault && !notReady; }
};

// A report is framed: `beginReport` before its first byte, `endReport` after its last
// line, so that a port can hand each report over as a whole (one print job, one lock
// on the device). Between reports a port holds nothing for the run.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // A report is about to be printed; `studyName` is empty for a study without a name.
  // Sends nothing: a port starts its work at the report's first byte.
  virtual void beginReport(std::string_view studyName) { (void)studyName; }
  // Sends one byte and reports the printer's state after it.
  virtual PrinterStatus sendByte(unsigned char byte) = 0;
  // The report's last line is sent: hands the report over and reports the printer's
  // state once it is handed over.
  virtual PrinterStatus endReport() { return {}; }
  // Why the last failed status failed, in words for the user ("printer 'office' is out
  // of paper"), every byte from outside made printable; empty while nothing failed.
  // Kept by the port until it fails again, so that the program can say it once the
  // terminal is given back.
  [[nodiscard]] virtual std::string faultReason() const { return {}; }
};

}  // namespace rangestudy

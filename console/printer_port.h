// The byte stream to the printer, with the state it reports after each byte.
#pragma once

#include <string_view>

namespace rangestudy {

struct PrinterStatus {
  bool paperOut = false;
  bool deviceFault = false;
  bool timedOut = false;  // the byte was not taken in time, or the device is not there

  [[nodiscard]] bool ok() const { return !paperOut && !deviceFault && !timedOut; }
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
};

}  // namespace rangestudy

// The byte stream to the printer, with the state it reports after each byte.
#pragma once

namespace rangestudy {

struct PrinterStatus {
  bool paperOut = false;
  bool deviceFault = false;
  bool timedOut = false;  // the byte was not taken in time, or the device is not there

  [[nodiscard]] bool ok() const { return !paperOut && !deviceFault && !timedOut; }
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends one byte and reports the printer's state after it.
  virtual PrinterStatus sendByte(unsigned char byte) = 0;
};

}  // namespace rangestudy

// Printer: the printed report's line, with its own fit rule and automatic wrap.
#pragma once

#include <functional>
#include <string_view>

#include "console/printer_port.h"

namespace rangestudy {

inline constexpr unsigned printerLineWidth = 80;
inline constexpr int printerOutOfPaper = 27;
inline constexpr int printerDeviceFault = 57;
inline constexpr int printerTimeOut = 24;

// The error number of a reported printer state, 0 when it reports no problem.
int printerErrorNumber(const PrinterStatus& status);

class Printer {
 public:
  // Called once, at the first byte the printer does not take, with the error number and
  // the location of the print call that failed. The run's handler ends the run and does
  // not return; should one return, the printer has stopped: it sends nothing more.
  using FaultHandler = std::function<void(int errorNumber, int location)>;

  Printer(PrinterPort& port, FaultHandler onFault);

  // Frame one report: the port learns where a report starts and where it ends. A fault
  // found when the report is handed over is reported at `location`.
  void beginReport(std::string_view studyName);
  void endReport(int location);

  void printText(std::string_view text, int location);
  void endPrintedLine(int location);

  [[nodiscard]] unsigned printerColumn() const { return printerColumn_; }

 private:
  void sendByte(unsigned char byte, int location);
  void reportStatus(const PrinterStatus& status, int location);
  void sendChar(char c, int location);

  PrinterPort& port_;
  FaultHandler onFault_;
  unsigned printerColumn_ = 0;
  bool stopped_ = false;  // after a fault: no byte is sent again
};

}  // namespace rangestudy

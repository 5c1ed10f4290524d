/*
 * Sends report text to the port byte by byte, tracking the column so that a line ends by itself at
 * 80 characters. The status after each byte goes through one check, and the first fault stops the
 * printer and calls the handler. Later bytes are dropped.
 */
#include "console/printer.h"

#include <utility>

namespace rangestudy {

int printerErrorNumber(const PrinterStatus& status) {
  // The first set flag wins: paperOut with notReady gives 27, not 24.
  if (status.paperOut) return printerOutOfPaper;
  if (status.deviceFault) return printerDeviceFault;
  if (status.notReady) return printerTimeOut;
  return 0;
}

Printer::Printer(PrinterPort& port, FaultHandler onFault)
    : port_(port), onFault_(std::move(onFault)) {}

void Printer::beginReport(std::string_view studyName) { port_.beginReport(studyName); }

void Printer::endReport(int location) {
  const PrinterStatus status = port_.endReport();  // the port lets the report go even so
  if (!stopped_) reportStatus(status, location);
}

void Printer::printText(std::string_view text, int location) {
  if (text.empty()) return;
  // From column 75, 5 characters still fit and 6 start a new line.
  if (printerColumn_ + text.size() > static_cast<std::size_t>(printerLineWidth)) {
    endPrintedLine(location);
  }
  for (char c : text) sendChar(c, location);
}

void Printer::endPrintedLine(int location) {
  sendByte('\r', location);
  sendByte('\n', location);
  printerColumn_ = 0;
}

void Printer::sendChar(char c, int location) {
  sendByte(static_cast<unsigned char>(c), location);
  if (++printerColumn_ == printerLineWidth) endPrintedLine(location);
}

void Printer::sendByte(unsigned char byte, int location) {
  if (stopped_) return;
  reportStatus(port_.sendByte(byte), location);
}

void Printer::reportStatus(const PrinterStatus& status, int location) {
  const int error = printerErrorNumber(status);
  if (error == 0) return;
  // Set before the handler runs, since it may leave by an exception.
  stopped_ = true;
  onFault_(error, location);
}

}  // namespace rangestudy

// The printer as a destination of the system's printing system (CUPS), through libcups.
//
// Each report is one print job of plain text (text/plain: a page printer's queue
// renders it, a raw line-printer queue passes it through), titled "rangestudy" or
// "rangestudy: " and the study's name. Calls, on a connection of its own to the
// scheduler that cupsServer() names (CUPS_SERVER, client.conf, the local socket):
//   at a report's first byte   httpConnect2, cupsGetNamedDest (the name given, or the
//                              default destination: LPDEST, PRINTER, lpoptions, the
//                              server's default), Get-Printer-Attributes,
//                              cupsCopyDestInfo, cupsCreateDestJob, cupsStartDestDocument
//   at each line end           cupsWriteRequestData
//   at the report's end        cupsFinishDestDocument, then Get-Printer-Attributes and
//                              Get-Job-Attributes until the scheduler has the job
// libcups itself is loaded at the first report (cups_library.h); a system without it has
// no scheduler. Every step waits at most the time-out (httpSetTimeout with a deadline of
// its own), so the screen is never held longer; SIGPIPE is held back for each step.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/printer_port.h"
#include "platform/platform_layer.h"
#include "platform/posix_printer_port.h"

namespace rangestudy {

struct CupsLibrary;
// Gives libcups, loading it at the first call; nullptr when it cannot be loaded.
using CupsLibrarySource = const CupsLibrary* (*)();
const CupsLibrary* cupsLibrary();

// The job's title: the program's name and, when there is one, the study's, cut to the
// 255 bytes a job name may have. "" -> "rangestudy"; "Hilltop" -> "rangestudy: Hilltop".
std::string printJobTitle(std::string_view studyName);

// `PrinterPort` on a CUPS destination. The printer's conditions come from the
// destination's state when the job is created (a destination that already reports a
// condition, is stopped or does not accept jobs gets no job at all), when a write fails,
// and after the document is closed, until the job is completed, held, queued behind
// another job, or failed, or the time-out ends with no condition seen (the spooler then
// owns it). No libcups, no scheduler, no such destination, or no answer in time is not
// ready (24).
// The job is always closed, never cancelled: what was sent stays sent.
class CupsPrinterPort : public PrinterPort {
 public:
  // An empty name stands for the system's default destination. libcups comes from the
  // source at the first report.
  explicit CupsPrinterPort(std::string destinationName,
                           std::chrono::milliseconds timeOut = defaultPrinterTimeOut,
                           CupsLibrarySource library = cupsLibrary);
  ~CupsPrinterPort() override;  // closes a job still open
  CupsPrinterPort(const CupsPrinterPort&) = delete;
  CupsPrinterPort& operator=(const CupsPrinterPort&) = delete;

  void beginReport(std::string_view studyName) override;
  PrinterStatus sendByte(unsigned char byte) override;
  PrinterStatus endReport() override;

 private:
  struct Job;

  PrinterStatus startJob();
  PrinterStatus writeLine();
  PrinterStatus finishJob();
  PrinterStatus failedJob();
  void closeJob();

  std::string destinationName_;
  std::chrono::milliseconds timeOut_;
  CupsLibrarySource library_;
  std::string title_;
  std::string line_;  // bytes of the current line, written at its line end
  std::unique_ptr<Job> job_;
};

}  // namespace rangestudy

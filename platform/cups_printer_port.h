// The printer as a destination of the system's printing system (CUPS), through libcups.
//
// Each report is one print job of plain text (text/plain: a page printer's queue
// renders it, a raw line-printer queue passes it through), titled "rangestudy" or
// "rangestudy: " and the study's name, with the destination's options as every program
// that prints gives them (the user's and the system's lpoptions, the queue's own) and,
// when they choose no layout, a pitch at which 80 columns fit A4 and Letter. Calls, on a
// connection of its own to the scheduler that cupsServer() names (CUPS_SERVER,
// client.conf, the local socket):
//   at a report's first byte   httpConnect2, CUPS-Get-Default, cupsGetNamedDest (the
//                              name given, or the default destination: LPDEST, PRINTER,
//                              lpoptions, the server's default), Get-Printer-Attributes,
//                              cupsCopyDestInfo, cupsCreateDestJob, cupsStartDestDocument
//   at each line end           cupsWriteRequestData
//   at the report's end        cupsFinishDestDocument, then Get-Job-Attributes and
//                              Get-Printer-Attributes for a short settle window
//   after a failed step        cupsFinishDestDocument of a document still open,
//                              Get-Printer-Attributes (why it failed), cupsLastErrorString
// libcups itself is loaded at the first report (cups_library.h); a system without it has
// no printing system. The whole report, its first byte to the look after it, waits at
// most the time-out (httpSetTimeout with the report's deadline), so the screen is never
// held longer; SIGPIPE is held back for each step.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/printer_port.h"
#include "platform/cups_library.h"
#include "platform/platform_layer.h"
#include "platform/posix_printer_port.h"

namespace rangestudy {

// Gives libcups, loading it at the first call; nullptr when it cannot be loaded.
using CupsLibrarySource = const CupsLibrary* (*)();

// The job's title: the program's name and, when there is one, the study's, cut to the
// 255 bytes a job name may have. "" -> "rangestudy"; "Hilltop" -> "rangestudy: Hilltop".
std::string printJobTitle(std::string_view studyName);

// After the document is closed, how long the port still looks for a fault that the
// printer reports as it starts the job; a job that shows none by then is the queue's.
inline constexpr std::chrono::milliseconds cupsSettleWindow{250};

// `PrinterPort` on a CUPS destination. The printer's conditions come from the
// destination's state when the job is created (a destination that already reports a
// condition, is stopped or does not accept jobs gets no job at all), when a step fails,
// and once the scheduler holds the whole job: a fault it or the job shows within the
// settle window counts; a job completed, held, queued behind another or still printing
// with no fault is done, as it is for lp. No libcups, no scheduler, no such
// destination, or no answer before the report's deadline is not ready (24).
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
  [[nodiscard]] std::string faultReason() const override { return faultReason_; }

 private:
  struct Job;

  PrinterStatus startJob();
  PrinterStatus writeLine();
  PrinterStatus finishJob();
  PrinterStatus failedJob();
  PrinterStatus fail(PrinterStatus status, std::string reason);
  [[nodiscard]] std::string missingDestinationReason() const;
  void closeJob();

  std::string destinationName_;
  std::chrono::milliseconds timeOut_;
  CupsLibrarySource library_;
  std::string title_;
  std::string line_;  // bytes of the current line, written at its line end
  std::unique_ptr<Job> job_;
  std::string faultReason_;
};

}  // namespace rangestudy

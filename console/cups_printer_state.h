// What the printing system's state of a destination and of a print job means for the
// report: the three printer conditions read from the scheduler's IPP attributes, and the
// words that tell the user which one it was. Pure rules, no connection; the CUPS printer
// port asks the scheduler and applies them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/printer_port.h"

namespace rangestudy {

// printer-state, RFC 8011 section 5.4.11 (the values of ipp_pstate_t in <cups/ipp.h>;
// the port checks that they agree).
enum class IppPrinterState : int { idle = 3, processing = 4, stopped = 5 };

// job-state, RFC 8011 section 5.3.7 (the values of ipp_jstate_t in <cups/ipp.h>).
enum class IppJobState : int {
  pending = 3,
  held = 4,
  processing = 5,
  stopped = 6,
  canceled = 7,
  aborted = 8,
  completed = 9,
};

// A destination as the scheduler describes it.
struct DestinationState {
  IppPrinterState printerState = IppPrinterState::idle;  // printer-state
  bool acceptingJobs = true;                             // printer-is-accepting-jobs
  std::vector<std::string> reasons;                      // printer-state-reasons keywords
};

// A printer condition with the sentence that tells the user about it, empty when there
// is none.
struct PrinterFault {
  PrinterStatus status;
  std::string reason;
};

// The condition one printer-state-reasons keyword reports, by its keyword without the
// severity suffix ("-error", "-warning", "-report"); a warning reports nothing:
//   media-empty, media-needed                               out of paper
//   media-jam, cover-open, door-open, interlock-open,
//   marker-supply-empty, toner-empty, other                  device fault
//   offline, timed-out, paused, shutdown                     not ready
// "media-empty-error" -> out of paper; "media-empty-warning" -> nothing;
// "offline-report" -> not ready; "none", "media-low-report" -> nothing.
PrinterStatus reasonStatus(std::string_view reason);

// The destination's condition: every reason's, and not ready when it is stopped or does
// not accept jobs.
PrinterStatus destinationStatus(const DestinationState& destination);

// The destination's condition, and a sentence on the one whose error number counts
// (out of paper before a device fault before not ready), naming the printer as shown:
//   {stopped, {"media-empty-error", "paused"}}, "office" ->
//       "printer 'office' is out of paper"
//   {stopped, {"paused"}}, "office" ->
//       "printer 'office' is stopped: 'cupsenable office' starts it"
//   not accepting jobs -> "printer 'office' refuses jobs: 'cupsaccept office' lets them in"
PrinterFault destinationFault(const DestinationState& destination, std::string_view printer);

// A job as the scheduler describes it.
struct JobState {
  IppJobState state = IppJobState::pending;  // job-state
  std::vector<std::string> reasons;          // job-state-reasons keywords
};

// How a job that was handed over stands.
struct JobVerdict {
  PrinterFault fault;    // the conditions found, and the sentence on them
  bool settled = false;  // nothing more to wait for: the spooler has the job, or it failed
};

// A job after its document was closed, with its destination as it is now. A job that
// the scheduler aborted or cancelled is a device fault; one it holds because the printer
// was not ready ("resources-are-not-ready": the backend asked for a retry later, as an
// off-line network printer does) is not ready; any condition of the destination fails
// it (a job in a stopped queue is not ready). A completed or held job, or one pending
// behind another job that the printer is processing, is settled as printed. Otherwise
// (pending on an idle printer, or processing) it is not settled yet.
JobVerdict judgeHandedOverJob(const DestinationState& destination, const JobState& job,
                              std::string_view printer);

}  // namespace rangestudy

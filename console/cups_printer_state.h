// What the printing system's state of a destination and of a print job means for the
// report: the three printer conditions read from the scheduler's IPP attributes. Pure
// rules, no connection; the CUPS printer port asks the scheduler and applies them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/printer_port.h"

namespace rangestudy {

// IPP printer-state values.
inline constexpr int ippPrinterIdle = 3;
inline constexpr int ippPrinterProcessing = 4;
inline constexpr int ippPrinterStopped = 5;

// IPP job-state values.
inline constexpr int ippJobPending = 3;
inline constexpr int ippJobHeld = 4;
inline constexpr int ippJobProcessing = 5;
inline constexpr int ippJobStopped = 6;
inline constexpr int ippJobCanceled = 7;
inline constexpr int ippJobAborted = 8;
inline constexpr int ippJobCompleted = 9;

// A destination as the scheduler describes it.
struct DestinationState {
  int printerState = ippPrinterIdle;  // printer-state
  bool acceptingJobs = true;          // printer-is-accepting-jobs
  std::vector<std::string> reasons;   // printer-state-reasons keywords
};

// The condition one printer-state-reasons keyword reports, by its keyword without the
// severity suffix ("-error", "-warning", "-report"); a warning reports nothing:
//   media-empty, media-needed                               out of paper
//   media-jam, cover-open, door-open, interlock-open,
//   marker-supply-empty, toner-empty, other                  device fault
//   offline, timed-out, paused, shutdown                     not ready (time-out)
// "media-empty-error" -> out of paper; "media-empty-warning" -> nothing;
// "offline-report" -> not ready; "none", "media-low-report" -> nothing.
PrinterStatus reasonStatus(std::string_view reason);

// The destination's condition: every reason's, and not ready when it is stopped or does
// not accept jobs.
PrinterStatus destinationStatus(const DestinationState& destination);

// A job as the scheduler describes it.
struct JobState {
  int state = ippJobPending;         // job-state
  std::vector<std::string> reasons;  // job-state-reasons keywords
};

// How a job that was handed over stands.
struct JobVerdict {
  PrinterStatus status;  // the conditions found
  bool settled = false;  // nothing more to wait for: the spooler has the job, or it failed
};

// A job after its document was closed, with its destination as it is now. A job that
// the scheduler aborted or cancelled is a device fault; one it holds because the printer
// was not ready ("resources-are-not-ready": the backend asked for a retry later, as an
// off-line network printer does) is not ready; any condition of the destination fails
// it (a job in a stopped queue is not ready). A completed or held job, or one pending
// behind another job that the printer is processing, is settled as printed. Otherwise
// (pending on an idle printer, or processing) it is not settled yet.
JobVerdict judgeHandedOverJob(const DestinationState& destination, const JobState& job);

}  // namespace rangestudy

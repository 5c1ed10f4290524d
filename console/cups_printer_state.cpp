#include "console/cups_printer_state.h"

#include <algorithm>
#include <array>

namespace rangestudy {

namespace {

enum class Condition { paperOut, deviceFault, notReady };

struct ReasonCondition {
  std::string_view keyword;
  Condition condition;
};

constexpr std::array<ReasonCondition, 13> reasonConditions{{
    {"media-empty", Condition::paperOut},
    {"media-needed", Condition::paperOut},
    {"media-jam", Condition::deviceFault},
    {"cover-open", Condition::deviceFault},
    {"door-open", Condition::deviceFault},
    {"interlock-open", Condition::deviceFault},
    {"marker-supply-empty", Condition::deviceFault},
    {"toner-empty", Condition::deviceFault},
    {"other", Condition::deviceFault},
    {"offline", Condition::notReady},
    {"timed-out", Condition::notReady},
    {"paused", Condition::notReady},
    {"shutdown", Condition::notReady},
}};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void addCondition(PrinterStatus& status, Condition condition) {
  switch (condition) {
    case Condition::paperOut:
      status.paperOut = true;
      break;
    case Condition::deviceFault:
      status.deviceFault = true;
      break;
    case Condition::notReady:
      status.timedOut = true;
      break;
  }
}

void addStatus(PrinterStatus& status, const PrinterStatus& more) {
  status.paperOut = status.paperOut || more.paperOut;
  status.deviceFault = status.deviceFault || more.deviceFault;
  status.timedOut = status.timedOut || more.timedOut;
}

}  // namespace

PrinterStatus reasonStatus(std::string_view reason) {
  PrinterStatus status;
  if (endsWith(reason, "-warning")) return status;
  for (std::string_view suffix : {"-error", "-report"}) {
    if (endsWith(reason, suffix)) reason.remove_suffix(suffix.size());
  }
  for (const ReasonCondition& entry : reasonConditions) {
    if (entry.keyword == reason) addCondition(status, entry.condition);
  }
  return status;
}

PrinterStatus destinationStatus(const DestinationState& destination) {
  PrinterStatus status;
  for (const std::string& reason : destination.reasons) addStatus(status, reasonStatus(reason));
  if (destination.printerState == ippPrinterStopped || !destination.acceptingJobs)
    status.timedOut = true;
  return status;
}

JobVerdict judgeHandedOverJob(const DestinationState& destination, const JobState& job) {
  JobVerdict verdict{destinationStatus(destination), false};
  if (job.state == ippJobCanceled || job.state == ippJobAborted) verdict.status.deviceFault = true;
  if (std::find(job.reasons.begin(), job.reasons.end(), "resources-are-not-ready") !=
      job.reasons.end())
    verdict.status.timedOut = true;
  const bool queuedBehindAnother =
      job.state == ippJobPending && destination.printerState == ippPrinterProcessing;
  verdict.settled = !verdict.status.ok() || job.state == ippJobCompleted ||
                    job.state == ippJobHeld || queuedBehindAnother;
  return verdict;
}

}  // namespace rangestudy

/*
 * Turns the scheduler's reason keywords and states into condition flags and one sentence for the
 * user. Each reason is looked up in a table and its flag merged into a PrinterStatus, to which the
 * queue's own state is added. The deciding condition then picks the reason, or failing that the
 * queue state, that supplies the words. A job's verdict starts from its destination's fault and
 * adds what the job's own state and reasons say.
 */
#include "console/cups_printer_state.h"

#include <algorithm>
#include <array>

#include "console/printer.h"

namespace rangestudy {

namespace {

enum class Condition { paperOut, deviceFault, notReady };

struct ReasonCondition {
  std::string_view keyword;
  Condition condition;
  std::string_view words;  // what it says of the printer
};

// Keywords stand here without a severity suffix, since findReason strips it before comparing whole
// words. The words complete a sentence that starts with the quoted printer name.
constexpr std::array reasonConditions{
    ReasonCondition{"media-empty", Condition::paperOut, "is out of paper"},
    ReasonCondition{"media-needed", Condition::paperOut, "needs paper"},
    ReasonCondition{"media-jam", Condition::deviceFault, "has a paper jam"},
    ReasonCondition{"cover-open", Condition::deviceFault, "has a cover open"},
    ReasonCondition{"door-open", Condition::deviceFault, "has a door open"},
    ReasonCondition{"interlock-open", Condition::deviceFault, "has an interlock open"},
    ReasonCondition{"marker-supply-empty", Condition::deviceFault, "has an empty ink or toner"},
    ReasonCondition{"toner-empty", Condition::deviceFault, "is out of toner"},
    ReasonCondition{"other", Condition::deviceFault, "reports an error"},
    ReasonCondition{"offline", Condition::notReady, "is off-line"},
    ReasonCondition{"timed-out", Condition::notReady, "does not answer"},
    ReasonCondition{"paused", Condition::notReady, "is paused"},
    ReasonCondition{"shutdown", Condition::notReady, "is shut down"},
};

// The entry of a reason that reports a condition; nullptr for a warning or another one.
const ReasonCondition* findReason(std::string_view reason) {
  if (reason.ends_with("-warning")) return nullptr;
  // The match that follows is exact, so a suffix left on would hide the entry: "media-jam-error"
  // is cut to "media-jam" and found, while "media-low-report" becomes "media-low" and finds
  // nothing.
  for (std::string_view suffix : {"-error", "-report"}) {
    if (reason.ends_with(suffix)) reason.remove_suffix(suffix.size());
  }
  const auto* entry = std::find_if(reasonConditions.begin(), reasonConditions.end(),
                                   [&](const ReasonCondition& e) { return e.keyword == reason; });
  return entry != reasonConditions.end() ? entry : nullptr;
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
      status.notReady = true;
      break;
  }
}

void addStatus(PrinterStatus& status, const PrinterStatus& more) {
  status.paperOut = status.paperOut || more.paperOut;
  status.deviceFault = status.deviceFault || more.deviceFault;
  status.notReady = status.notReady || more.notReady;
}

// The condition whose error number counts when several are reported at once.
Condition decidingCondition(const PrinterStatus& status) {
  // destinationFault asks only after ok() has returned false, so the default can stand for the one
  // condition left.
  switch (printerErrorNumber(status)) {
    case printerOutOfPaper:
      return Condition::paperOut;
    case printerDeviceFault:
      return Condition::deviceFault;
    default:
      return Condition::notReady;
  }
}

std::string printerSentence(std::string_view printer, std::string_view words) {
  std::string sentence = "printer '";
  sentence.append(printer).append("' ").append(words);
  return sentence;
}

// What the destination's own state says when no reason of the deciding kind does.
std::string stateWords(const DestinationState& destination, std::string_view printer) {
  std::string words;
  // The else branch needs no test of its own: these words are used only when not ready decides and
  // no usable reason explains it, which leaves a stopped queue or one that refuses jobs.
  if (destination.printerState == IppPrinterState::stopped) {
    words.append("is stopped: 'cupsenable ").append(printer).append("' starts it");
  } else {
    words.append("refuses jobs: 'cupsaccept ").append(printer).append("' lets them in");
  }
  return words;
}

}  // namespace

PrinterStatus reasonStatus(std::string_view reason) {
  PrinterStatus status;
  if (const ReasonCondition* entry = findReason(reason)) addCondition(status, entry->condition);
  return status;
}

PrinterStatus destinationStatus(const DestinationState& destination) {
  PrinterStatus status;
  for (const std::string& reason : destination.reasons) addStatus(status, reasonStatus(reason));
  // A queue can be stopped or refuse jobs without giving any reason, so its state counts by
  // itself.
  if (destination.printerState == IppPrinterState::stopped || !destination.acceptingJobs)
    status.notReady = true;
  return status;
}

PrinterFault destinationFault(const DestinationState& destination, std::string_view printer) {
  PrinterFault fault{destinationStatus(destination), {}};
  if (fault.status.ok()) return fault;
  const Condition deciding = decidingCondition(fault.status);
  // The first reason of the deciding kind gives the sentence. For {"offline", "media-jam"} both
  // flags are set, the device fault decides, "offline" is passed over and the printer "has a paper
  // jam".
  for (const std::string& reason : destination.reasons) {
    const ReasonCondition* entry = findReason(reason);
    // A stopped queue says "paused" of itself: its state says it better.
    const bool saidByState = entry != nullptr && entry->keyword == "paused" &&
                             destination.printerState == IppPrinterState::stopped;
    if (entry != nullptr && entry->condition == deciding && !saidByState) {
      fault.reason = printerSentence(printer, entry->words);
      return fault;
    }
  }
  fault.reason = printerSentence(printer, stateWords(destination, printer));
  return fault;
}

JobVerdict judgeHandedOverJob(const DestinationState& destination, const JobState& job,
                              std::string_view printer) {
  JobVerdict verdict{destinationFault(destination, printer), false};
  PrinterFault& fault = verdict.fault;
  const bool retryLater = std::find(job.reasons.begin(), job.reasons.end(),
                                    "resources-are-not-ready") != job.reasons.end();
  if (fault.status.ok() && retryLater)
    fault.reason = printerSentence(printer, "is not ready: the job waits for it");
  // A cancelled or aborted job is a device fault, which outranks not ready, so its sentence
  // replaces one about a stopped queue. When the destination is out of paper or has a fault
  // itself, its more exact words stay.
  if (job.state == IppJobState::canceled || job.state == IppJobState::aborted) {
    if (!fault.status.paperOut && !fault.status.deviceFault)
      fault.reason = "the printing system " +
                     std::string(job.state == IppJobState::canceled ? "cancelled" : "aborted") +
                     " the job on printer '" + std::string(printer) + "'";
    // Set only after the test above, which must still see the destination's own flags.
    fault.status.deviceFault = true;
  }
  if (retryLater) fault.status.notReady = true;
  const bool queuedBehindAnother =
      job.state == IppJobState::pending && destination.printerState == IppPrinterState::processing;
  // With no fault found, a pending job on an idle printer stays unsettled, while the same job is
  // settled once the printer is processing.
  verdict.settled = !fault.status.ok() || job.state == IppJobState::completed ||
                    job.state == IppJobState::held || queuedBehindAnother;
  return verdict;
}

}  // namespace rangestudy

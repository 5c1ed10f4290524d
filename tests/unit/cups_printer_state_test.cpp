/*
 * Checks how printer reasons, queue states and job states become printer conditions and a sentence
 * for the user. A single reason is judged first, then a queue, whose state and reasons are joined,
 * and last a job handed to that queue, where both sides count. The tests build these states by
 * hand and compare three flags: out of paper, device fault and not ready. Several flags can be set
 * together, and the sentence then names only the one that takes precedence.
 */
#include "console/cups_printer_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rangestudy {
namespace {

// One reason keyword and the flags it must raise; three times false means the reason is passed
// over.
struct ReasonCase {
  const char* reason;
  bool paperOut;
  bool deviceFault;
  bool notReady;
};

TEST(CupsReasons, MapToThePrinterConditionsBySeverity) {
  // The ending decides as much as the keyword: "media-empty" counts with "-error" or with no
  // ending, but not with "-warning". An unknown reason ending in "-error" is still a device fault,
  // while "timed-out-error" only means not ready. "media-empty-error-x" has no known ending and
  // raises nothing.
  const ReasonCase cases[] = {
      {"media-empty-error", true, false, false},
      {"media-empty", true, false, false},
      {"media-needed-report", true, false, false},
      {"media-empty-warning", false, false, false},
      {"media-jam-error", false, true, false},
      {"cover-open-error", false, true, false},
      {"door-open-warning", false, false, false},
      {"marker-supply-empty-error", false, true, false},
      {"other-error", false, true, false},
      {"offline-report", false, false, true},
      {"timed-out-error", false, false, true},
      {"paused", false, false, true},
      {"none", false, false, false},
      {"media-low-report", false, false, false},
      {"connecting-to-device", false, false, false},
      {"marker-supply-low-warning", false, false, false},
      {"media-empty-error-x", false, false, false},
  };
  for (const ReasonCase& c : cases) {
    const PrinterStatus status = reasonStatus(c.reason);
    EXPECT_EQ(status.paperOut, c.paperOut) << c.reason;
    EXPECT_EQ(status.deviceFault, c.deviceFault) << c.reason;
    EXPECT_EQ(status.notReady, c.notReady) << c.reason;
  }
}

TEST(CupsDestination, StoppedOrRejectingIsNotReadyAndReasonsAddUp) {
  // The members are the queue's state, whether it accepts jobs, and its reasons.
  DestinationState stopped{IppPrinterState::stopped, true, {"paused"}};
  EXPECT_TRUE(destinationStatus(stopped).notReady);
  // Idle and without a reason, so the refusal of jobs alone makes it not ready.
  DestinationState rejecting{IppPrinterState::idle, false, {"none"}};
  EXPECT_TRUE(destinationStatus(rejecting).notReady);
  // A queue busy with a job is in order.
  DestinationState ready{IppPrinterState::processing, true, {"none"}};
  EXPECT_TRUE(destinationStatus(ready).ok());
  // A queue stopped by a printer out of paper and jammed: both conditions, so the
  // precedence of the error numbers picks out of paper.
  DestinationState both{IppPrinterState::stopped, true, {"media-jam-error", "media-empty-error"}};
  const PrinterStatus status = destinationStatus(both);
  EXPECT_TRUE(status.paperOut);
  EXPECT_TRUE(status.deviceFault);
  EXPECT_TRUE(status.notReady);
}

// The sentence names the condition whose error number counts, and the fix where there
// is one.
TEST(CupsDestination, FaultSaysWhichConditionCountsAndHowToMendIt) {
  // The order of the reasons in a list does not matter: "paused", jam, empty gives out of paper,
  // since that ranks before a device fault, which ranks before not ready.
  const struct {
    DestinationState destination;
    const char* reason;
  } cases[] = {
      {{IppPrinterState::idle, true, {"none"}}, ""},
      {{IppPrinterState::stopped, true, {"paused", "media-jam-error", "media-empty-error"}},
       "printer 'office' is out of paper"},
      {{IppPrinterState::stopped, true, {"media-jam-error", "paused"}},
       "printer 'office' has a paper jam"},
      {{IppPrinterState::stopped, true, {"paused"}},
       "printer 'office' is stopped: 'cupsenable office' starts it"},
      // Paused without being stopped: the queue takes jobs, so it does not refuse them.
      {{IppPrinterState::idle, true, {"paused"}}, "printer 'office' is paused"},
      {{IppPrinterState::idle, false, {"none"}},
       "printer 'office' refuses jobs: 'cupsaccept office' lets them in"},
      {{IppPrinterState::processing, true, {"offline-report", "media-low-warning"}},
       "printer 'office' is off-line"},
      {{IppPrinterState::idle, true, {"toner-empty-error"}}, "printer 'office' is out of toner"},
  };
  for (const auto& c : cases) {
    const PrinterFault fault = destinationFault(c.destination, "office");
    EXPECT_EQ(fault.reason, c.reason);
    // The sentence is empty exactly when no condition is set, so a caller can test either one.
    EXPECT_EQ(fault.status.ok(), *c.reason == '\0') << c.reason;
  }
  // The queue is in order in this check and the next, so the sentence can come only from the job.
  const JobVerdict aborted = judgeHandedOverJob({IppPrinterState::idle, true, {"none"}},
                                                {IppJobState::aborted, {}}, "office");
  EXPECT_EQ(aborted.fault.reason, "the printing system aborted the job on printer 'office'");
  const JobVerdict retry =
      judgeHandedOverJob({IppPrinterState::idle, true, {"none"}},
                         {IppJobState::held, {"resources-are-not-ready"}}, "office");
  EXPECT_EQ(retry.fault.reason, "printer 'office' is not ready: the job waits for it");
}

// A job on a queue and the verdict expected. Settled without a flag means the job counts as handed
// over, settled with a flag means it met a fault, and not settled leaves the outcome open.
struct JobCase {
  const char* what;
  DestinationState destination;
  JobState job;
  bool settled;
  bool paperOut;
  bool deviceFault;
  bool notReady;
};

TEST(CupsHandedOverJob, IsSettledOnceTheSpoolerHasItOrItFailed) {
  const DestinationState idle{IppPrinterState::idle, true, {"none"}};
  const DestinationState busy{IppPrinterState::processing, true, {"none"}};
  const DestinationState outOfPaper{
      IppPrinterState::stopped, true, {"media-empty-error", "paused"}};
  const DestinationState offline{IppPrinterState::processing, true, {"offline-report"}};
  // The same job state can give different verdicts. A pending job is settled behind a busy queue
  // but not on an idle one, where it is about to start. A held job is settled either way, yet only
  // "resources-are-not-ready" makes it a fault. A fault of the queue settles even a job that is
  // still printing, and an aborted or cancelled job is a device fault although its queue is idle.
  const JobCase cases[] = {
      {"completed",
       idle,
       {IppJobState::completed, {"job-completed-successfully"}},
       true,
       false,
       false,
       false},
      {"queued behind another job",
       busy,
       {IppJobState::pending, {"none"}},
       true,
       false,
       false,
       false},
      {"held by its owner",
       idle,
       {IppJobState::held, {"job-hold-until-specified"}},
       true,
       false,
       false,
       false},
      {"about to start", idle, {IppJobState::pending, {"none"}}, false, false, false, false},
      {"printing", busy, {IppJobState::processing, {"job-printing"}}, false, false, false, false},
      {"printer out of paper",
       outOfPaper,
       {IppJobState::pending, {"printer-stopped"}},
       true,
       true,
       false,
       true},
      {"printer off-line while printing",
       offline,
       {IppJobState::processing, {}},
       true,
       false,
       false,
       true},
      {"held for a retry",
       idle,
       {IppJobState::held, {"resources-are-not-ready"}},
       true,
       false,
       false,
       true},
      {"aborted", idle, {IppJobState::aborted, {"aborted-by-system"}}, true, false, true, false},
      {"cancelled",
       idle,
       {IppJobState::canceled, {"job-canceled-at-device"}},
       true,
       false,
       true,
       false},
  };
  for (const JobCase& c : cases) {
    // The queue name goes only into the sentence, which this table does not compare.
    const JobVerdict verdict = judgeHandedOverJob(c.destination, c.job, "office");
    EXPECT_EQ(verdict.settled, c.settled) << c.what;
    EXPECT_EQ(verdict.fault.status.paperOut, c.paperOut) << c.what;
    EXPECT_EQ(verdict.fault.status.deviceFault, c.deviceFault) << c.what;
    EXPECT_EQ(verdict.fault.status.notReady, c.notReady) << c.what;
  }
}

}  // namespace
}  // namespace rangestudy

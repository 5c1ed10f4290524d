#include "console/cups_printer_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rangestudy {
namespace {

struct ReasonCase {
  const char* reason;
  bool paperOut;
  bool deviceFault;
  bool notReady;
};

TEST(CupsReasons, MapToThePrinterConditionsBySeverity) {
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
    EXPECT_EQ(status.timedOut, c.notReady) << c.reason;
  }
}

TEST(CupsDestination, StoppedOrRejectingIsNotReadyAndReasonsAddUp) {
  DestinationState stopped{ippPrinterStopped, true, {"paused"}};
  EXPECT_TRUE(destinationStatus(stopped).timedOut);
  DestinationState rejecting{ippPrinterIdle, false, {"none"}};
  EXPECT_TRUE(destinationStatus(rejecting).timedOut);
  DestinationState ready{ippPrinterProcessing, true, {"none"}};
  EXPECT_TRUE(destinationStatus(ready).ok());
  // A queue stopped by a printer out of paper and jammed: both conditions, so the
  // precedence of the error numbers picks out of paper.
  DestinationState both{ippPrinterStopped, true, {"media-jam-error", "media-empty-error"}};
  const PrinterStatus status = destinationStatus(both);
  EXPECT_TRUE(status.paperOut);
  EXPECT_TRUE(status.deviceFault);
  EXPECT_TRUE(status.timedOut);
}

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
  const DestinationState idle{ippPrinterIdle, true, {"none"}};
  const DestinationState busy{ippPrinterProcessing, true, {"none"}};
  const DestinationState outOfPaper{ippPrinterStopped, true, {"media-empty-error", "paused"}};
  const DestinationState offline{ippPrinterProcessing, true, {"offline-report"}};
  const JobCase cases[] = {
      {"completed",
       idle,
       {ippJobCompleted, {"job-completed-successfully"}},
       true,
       false,
       false,
       false},
      {"queued behind another job", busy, {ippJobPending, {"none"}}, true, false, false, false},
      {"held by its owner",
       idle,
       {ippJobHeld, {"job-hold-until-specified"}},
       true,
       false,
       false,
       false},
      {"about to start", idle, {ippJobPending, {"none"}}, false, false, false, false},
      {"printing", busy, {ippJobProcessing, {"job-printing"}}, false, false, false, false},
      {"printer out of paper",
       outOfPaper,
       {ippJobPending, {"printer-stopped"}},
       true,
       true,
       false,
       true},
      {"printer off-line while printing",
       offline,
       {ippJobProcessing, {}},
       true,
       false,
       false,
       true},
      {"held for a retry",
       idle,
       {ippJobHeld, {"resources-are-not-ready"}},
       true,
       false,
       false,
       true},
      {"aborted", idle, {ippJobAborted, {"aborted-by-system"}}, true, false, true, false},
      {"cancelled", idle, {ippJobCanceled, {"job-canceled-at-device"}}, true, false, true, false},
  };
  for (const JobCase& c : cases) {
    const JobVerdict verdict = judgeHandedOverJob(c.destination, c.job);
    EXPECT_EQ(verdict.settled, c.settled) << c.what;
    EXPECT_EQ(verdict.status.paperOut, c.paperOut) << c.what;
    EXPECT_EQ(verdict.status.deviceFault, c.deviceFault) << c.what;
    EXPECT_EQ(verdict.status.timedOut, c.notReady) << c.what;
  }
}

}  // namespace
}  // namespace rangestudy

// Started with a standard descriptor closed (`<&-`, `>&-` in a shell), the program must
// not hand that descriptor's number to what it opens itself (the printer, its signal
// pipe): the closed one stands for /dev/null. Standard output that fails ends the run.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

// `rangestudy <script >&-` with a hard copy: the screens go nowhere, the printout holds
// the report and nothing else.
TEST(ClosedStandardOutput, KeepsTheScreensOutOfThePrintout) {
  emptyPrinter();
  PtyOptions options;
  options.input = InputSource::pipe;
  options.closedDescriptors = {1};
  PtySession session(programUnderTest, options);
  ASSERT_TRUE(session.type(typicalScript("y")));
  session.closeInput();
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_EQ(printedBytes(), typicalReport);
}

// `rangestudy <&-` on a terminal: the input has ended before the first key, so the run
// ends at once under the start-up screen, with the terminal given back.
TEST(ClosedStandardInput, EndsTheRunAtOnce) {
  PtyOptions options;
  options.closedDescriptors = {0};
  PtySession session(programUnderTest, options);
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_EQ(screenRows(session.screen())[20], std::string(gatePrompt) + "?")
      << describeScreen(session.screen());
  EXPECT_TRUE(cursorWaitsAt(session, 21, 0));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Standard output that cannot be written: the run ends there as at the input's end, the
// terminal's modes come back, one line on standard error says why, and the status is 74,
// so that a script does not take the run for a good one.
struct FailingOutput {
  const char* name;
  std::string path;
  std::vector<std::pair<int, rlim_t>> limits;
  std::string reason;  // the words of the error
};

void PrintTo(const FailingOutput& output, std::ostream* out) { *out << output.name; }

class ScreenOutputFails : public ::testing::TestWithParam<FailingOutput> {};

TEST_P(ScreenOutputFails, EndsTheRunWithStatus74AndSaysSo) {
  PtyOptions options;
  options.standardOutput = GetParam().path;
  options.limits = GetParam().limits;
  options.typedAhead = "\r2\rn\r100\r";
  PtySession session(programUnderTest, options);
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(74));
  EXPECT_EQ(termiosDifference(session.termiosBeforeStart(), session.currentTermios()), "");
  // The typed keys' echo in the cooked modes, then the line.
  const std::string line = "rangestudy: cannot write the screen: " + GetParam().reason + "\r\n";
  EXPECT_TRUE(session.output().ends_with(line)) << session.output();
  EXPECT_EQ(session.output().find("rangestudy:"), session.output().size() - line.size());
}

INSTANTIATE_TEST_SUITE_P(, ScreenOutputFails,
                         ::testing::Values(
                             // The first frame fails.
                             FailingOutput{"DevFull", "/dev/full", {}, "No space left on device"},
                             // A file at its size limit (ulimit -f): the start-up screen gets
                             // through, the band list does not.
                             FailingOutput{"FileAtSizeLimit",
                                           ::testing::TempDir() + "rangestudy-screen.txt",
                                           {{RLIMIT_FSIZE, 600}},
                                           "File too large"}),
                         [](const ::testing::TestParamInfo<FailingOutput>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace rangestudy::testing

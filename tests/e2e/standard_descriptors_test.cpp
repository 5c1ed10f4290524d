// Started with a standard descriptor closed (`<&-`, `>&-` in a shell), the program must
// not hand that descriptor's number to what it opens itself (the printer, its signal
// pipe): the closed one stands for /dev/null.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rangestudy::testing

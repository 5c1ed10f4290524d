// The program run from a script: its answers from a pipe, one per line, as in
//   printf '\n2\nn\n100\n...' | rangestudy
#include <gtest/gtest.h>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

TEST(ScriptedRun, AnswersFromAPipeRunTheWholeStudyOnTheTerminal) {
  emptyPrinter();
  const ScriptedRun run = runScripted(programUnderTest, typicalScript("y"), ScriptOutput::terminal);
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(0));
  EXPECT_EQ(run.screen.substr(0, run.screen.find('\n')), std::string(rerunPrompt) + "? n")
      << run.screen;
  EXPECT_NE(run.output.find("30.60000038146973"), std::string::npos);
  EXPECT_EQ(printedBytes(), typicalReport);
}

TEST(ScriptedRun, OutputIntoAPipeEndsNormally) {
  emptyPrinter();
  const ScriptedRun run = runScripted(programUnderTest, typicalScript("n"), ScriptOutput::pipe);
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(0));
  EXPECT_NE(run.output.find("30.60000038146973"), std::string::npos) << run.output;
  EXPECT_EQ(printedBytes(), "");
}

// A script tells a failed study from a good one by the exit status: the error number.
TEST(ScriptedRun, AStudyThatFailsExitsWithItsErrorNumber) {
  const ScriptedRun run = runScripted(programUnderTest, "\n2\nn\n0\n", ScriptOutput::pipe);
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(5));
  EXPECT_NE(run.output.find("Error 5  at pgm-ctr:"), std::string::npos) << run.output;
}

TEST(ScriptedRun, TheEndOfTheInputEndsTheRunWithStatusZero) {
  const ScriptedRun run = runScripted(programUnderTest, "\n2\n", ScriptOutput::terminal);
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(0));
  EXPECT_EQ(run.screen.substr(0, run.screen.find('\n')), std::string(namePrompt) + "?")
      << run.screen;
}

}  // namespace
}  // namespace rangestudy::testing

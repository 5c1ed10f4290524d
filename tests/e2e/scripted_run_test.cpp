// The program run from a script: its answers from a pipe, one per line, as in
//   rangestudy < examples/typical-study.txt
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

// Into a pipe nobody hears a tone: each result's bell is written as the result is shown,
// not spaced a quarter second from the one before, so the bells and the results
// alternate in the output. (Paced, the bells of quick reruns fall behind their results.)
TEST(ScriptedRun, IntoAPipeEachBellGoesWithItsResult) {
  std::string script = typicalScript("n");
  script.resize(script.size() - 2);  // the rerun question's "n"
  for (const char* power : {"50", "60", "70"}) script += std::string("y\n2\n") + power + "\nn\n";
  const ScriptedRun run = runScripted(programUnderTest, script + "n\n", ScriptOutput::pipe);
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(0));
  std::string events;  // B for a bell, R for a result
  for (std::size_t i = 0; i < run.output.size(); ++i) {
    if (run.output[i] == '\a') events += 'B';
    if (run.output.compare(i, 18, "range for 90% prob") == 0) events += 'R';
  }
  EXPECT_EQ(events, "BRBRBRBR") << run.output;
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

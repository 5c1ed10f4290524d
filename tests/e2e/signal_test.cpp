// Signals from outside and the terminal's own keys: an ending signal ends the run by that
// signal with the terminal given back; a stop gives the terminal back while stopped and
// the whole screen and raw input come back on continue; Ctrl-C, Ctrl-Z, Ctrl-S and
// Ctrl-\ typed are ignored keys; a hung-up terminal ends the run as the end of input does.
#include <gtest/gtest.h>

#include <csignal>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, GivesTheTerminalBackAndEndsByTheSignal) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  session.type("ab");  // in the middle of an answer line
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt, "ab"));
  session.signal(GetParam());
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(GetParam()));
  EXPECT_TRUE(terminalGivenBack(session));
}

INSTANTIATE_TEST_SUITE_P(, EndingSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// Blanks the emulated terminal, so that only a redraw by the program brings text back.
void blankTerminal(PtySession& session) { session.screen().feed("\x1b[H\x1b[2J"); }

// The band list stands whole on the screen with "2" typed and the cursor after it.
::testing::AssertionResult bandListWithTwo(PtySession& session) {
  auto shown = showsPrompt(session, 7, bandPrompt, "2");
  if (shown) shown = screenIs(session.screen(), bandListScreen("2"));
  return shown;
}

// The terminal is in the program's raw mode: no line discipline, no echo, no signal keys.
::testing::AssertionResult inRawMode(const PtySession& session) {
  const termios modes = session.currentTermios();
  if ((modes.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (modes.c_iflag & (IXON | ICRNL)) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "not in raw mode: " << termiosDifference(session.termiosBeforeStart(), modes);
}

// At the band list with "2" typed, then Enter goes on to the name question.
::testing::AssertionResult typingGoesOn(PtySession& session) {
  session.type("\r");
  return showsPrompt(session, 0, namePrompt);
}

// Gate, then "2" typed at the band question.
::testing::AssertionResult reachBandAnswer(PtySession& session) {
  auto reached = showsPrompt(session, 20, gatePrompt);
  if (reached) answer(session, "");
  if (reached) reached = showsPrompt(session, 7, bandPrompt);
  if (reached) session.type("2");
  if (reached) reached = showsPrompt(session, 7, bandPrompt, "2");
  return reached;
}

// Answers the name question "n" and gives a power of 0 W: the run ends with error 5.
void endWithAnError(PtySession& session) {
  answer(session, "n");
  ASSERT_TRUE(showsPrompt(session, 0, numericPrompts[0]));
  answer(session, "0");
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(5));
  EXPECT_TRUE(session.screen().text().find("Error 5  at pgm-ctr:") != std::string::npos)
      << describeScreen(session.screen());
}

// The program's group is orphaned here (it leads a session started from outside), so the
// kernel discards the stop it raises: raw mode and the whole screen come back at once.
TEST(StopSignal, ThatTheKernelDiscardsLeavesTheRunGoingInRawMode) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachBandAnswer(session));
  blankTerminal(session);
  session.signal(SIGTSTP);
  EXPECT_TRUE(bandListWithTwo(session));
  EXPECT_TRUE(inRawMode(session));
  ASSERT_TRUE(typingGoesOn(session));
  ASSERT_NO_FATAL_FAILURE(endWithAnError(session));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Run as a job, the program really stops: the terminal is given back while it is
// stopped; modes changed meanwhile (as a shell may) are the ones given back at the end.
TEST(StopSignal, GivesTheTerminalBackWhileStoppedAndRedrawsWholeOnContinue) {
  PtySession session(programUnderTest, {24, 80, InputSource::terminal, {}, true});
  ASSERT_TRUE(reachBandAnswer(session));
  session.signal(SIGTSTP);
  ASSERT_TRUE(session.waitStopped());
  EXPECT_TRUE(terminalGivenBack(session));

  termios changed = session.currentTermios();
  changed.c_cc[VERASE] = 8;
  changed.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  session.setTermios(changed);
  blankTerminal(session);
  session.signal(SIGCONT);
  EXPECT_TRUE(bandListWithTwo(session));
  EXPECT_TRUE(inRawMode(session));
  ASSERT_TRUE(typingGoesOn(session));
  ASSERT_NO_FATAL_FAILURE(endWithAnError(session));
  EXPECT_EQ(termiosDifference(changed, session.currentTermios()), "");
}

// SIGSTOP cannot be caught: the terminal stays raw while stopped; on continue the modes
// found are the program's own, and the modes it gives back at the end are the first ones.
TEST(StopSignal, ThatCannotBeCaughtIsFollowedByAWholeRedrawOnContinue) {
  PtySession session(programUnderTest, {24, 80, InputSource::terminal, {}, true});
  ASSERT_TRUE(reachBandAnswer(session));
  session.signal(SIGSTOP);
  ASSERT_TRUE(session.waitStopped());
  EXPECT_TRUE(inRawMode(session));
  blankTerminal(session);
  session.signal(SIGCONT);
  EXPECT_TRUE(bandListWithTwo(session));
  ASSERT_TRUE(typingGoesOn(session));
  ASSERT_NO_FATAL_FAILURE(endWithAnError(session));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Ctrl-S, Ctrl-C, Ctrl-Z and Ctrl-\ typed: ignored keys; output does not stop either.
TEST(TerminalKeys, ThatWouldSignalOrStopOutputAreIgnored) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  answer(session, "");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  session.type("\x13\x03\x1a\x1c");
  session.type("2");
  EXPECT_TRUE(bandListWithTwo(session));
  ASSERT_TRUE(typingGoesOn(session));
  ASSERT_NO_FATAL_FAILURE(endWithAnError(session));
  EXPECT_TRUE(terminalGivenBack(session));
}

// The terminal hangs up in the middle of an answer: the input has ended, and the run ends
// as at the end of its input.
TEST(HungUpTerminal, EndsTheRunWithStatusZero) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachBandAnswer(session));
  session.hangUp();
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
}

}  // namespace
}  // namespace rangestudy::testing

// Signals from outside and the terminal's own keys: every signal whose default ends the
// process ends the run by that signal with the terminal given back, also while the
// terminal takes no output and right after the first frame; a stop gives the terminal
// back while stopped and the whole screen and raw input come back on continue; Ctrl-C,
// Ctrl-\ and Ctrl-Z send their signals, Ctrl-S is an ignored key; a hung-up terminal ends
// the run as the end of input does. Started in the background, it waits for the
// foreground before it takes the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

// "TERM", "RTMIN_7": a name for a test.
std::string signalName(int signal) {
  if (signal >= SIGRTMIN) return "RTMIN_" + std::to_string(signal - SIGRTMIN);
  return sigabbrev_np(signal);
}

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

// Sent from outside (kill), so that the crash signals end the run the same way under the
// sanitizers, which handle the faults a processor reports.
INSTANTIATE_TEST_SUITE_P(, EndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1,
                                           SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT,
                                           SIGIO, SIGXCPU, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                                           SIGTRAP, SIGSYS, SIGRTMIN, SIGRTMIN + 7, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return signalName(info.param);
                         });

// A signal that ends the process, sent while the terminal takes no output (its reader does
// not read, or its output is stopped), ends the run all the same: the program's write
// waits, but the handler never does. The modes come back in any case, and the terminal's
// file description is left blocking for the shell.
class SignalWhileOutputWaits : public ::testing::TestWithParam<int> {};

// Keys whose echo is output, and leaves the answer as it was: a character typed and
// erased, again and again. Typed until the terminal that stopped reading takes no more.
const std::string manyEchoes = [] {
  std::string keys;
  for (int i = 0; i < 400; ++i) keys += "x\x7f";
  return keys;
}();

TEST_P(SignalWhileOutputWaits, ReaderGoneGivesTheTerminalBackWhenItReadsAgain) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachBandAnswer(session));
  session.stopReading();
  ASSERT_TRUE(session.typeUntilBlockedInWrite(manyEchoes));
  // SIGINT as Ctrl-C typed at the hung terminal.
  if (GetParam() == SIGINT) {
    session.type("\x03");
  } else {
    session.signal(GetParam());
  }
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(GetParam()));
  // The screen output the terminal did not take was discarded for the restore bytes.
  EXPECT_TRUE(terminalGivenBack(session));
  EXPECT_FALSE(session.terminalNonBlocking());
}

TEST_P(SignalWhileOutputWaits, FlowStoppedGetsTheModesBack) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachBandAnswer(session));
  session.stopOutput(true);
  ASSERT_TRUE(session.typeUntilBlockedInWrite(manyEchoes));
  session.signal(GetParam());
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(GetParam()));
  EXPECT_EQ(termiosDifference(session.termiosBeforeStart(), session.currentTermios()), "");
  EXPECT_FALSE(session.terminalNonBlocking());
  session.stopOutput(false);
}

INSTANTIATE_TEST_SUITE_P(, SignalWhileOutputWaits, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return signalName(info.param);
                         });

// The same for a stop: the program stops at once, with the modes given back, and goes on
// when continued and the terminal reads again.
TEST(StopWhileOutputWaits, StopsAtOnceAndGoesOnWhenContinued) {
  PtySession session(programUnderTest, {24, 80, InputSource::terminal, {}, true});
  ASSERT_TRUE(reachBandAnswer(session));
  session.stopReading();
  ASSERT_TRUE(session.typeUntilBlockedInWrite(manyEchoes));
  session.type("3");
  session.signal(SIGTSTP);
  ASSERT_TRUE(session.waitStopped());
  EXPECT_EQ(termiosDifference(session.termiosBeforeStart(), session.currentTermios()), "");
  session.resumeReading();
  session.signal(SIGCONT);
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt, "23"));
  EXPECT_TRUE(screenIs(session.screen(), bandListScreen("23")));
}

// A signal right after the program's first frame, which sets the terminal's modes (no
// autowrap, a scroll region): the bytes that give them back are ready already.
TEST(FirstFrame, SignalRightAfterItGivesTheTerminalBack) {
  PtyOptions options;
  options.traced = true;
  PtySession session(programUnderTest, options);
  ASSERT_TRUE(session.signalAfterFirstWrite(SIGTERM));
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(SIGTERM));
  EXPECT_NE(session.output().find("\x1b[?7l"), std::string::npos) << "no first frame";
  EXPECT_TRUE(terminalGivenBack(session));
}

// Blanks the emulated terminal, so that only a redraw by the program brings text back.
void blankTerminal(PtySession& session) { session.screen().feed("\x1b[H\x1b[2J"); }

// The band list stands whole on the screen with "2" typed and the cursor after it.
::testing::AssertionResult bandListWithTwo(PtySession& session) {
  auto shown = showsPrompt(session, 7, bandPrompt, "2");
  if (shown) shown = screenIs(session.screen(), bandListScreen("2"));
  return shown;
}

// The terminal is in the program's raw mode: no line discipline, no echo, but the signal
// keys.
::testing::AssertionResult inRawMode(const PtySession& session) {
  const termios modes = session.currentTermios();
  if ((modes.c_lflag & (ICANON | ECHO)) == 0 && (modes.c_lflag & ISIG) != 0 &&
      (modes.c_iflag & (IXON | ICRNL)) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "not in raw mode: " << termiosDifference(session.termiosBeforeStart(), modes);
}

// At the band list with "2" typed, then Enter goes on to the name question.
::testing::AssertionResult typingGoesOn(PtySession& session) {
  session.type("\r");
  return showsPrompt(session, 0, namePrompt);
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

// A stopped program continued (as `fg` does): the whole screen and raw mode come back,
// and the answer goes on to the end of the run.
void continueAndGoOn(PtySession& session) {
  blankTerminal(session);
  session.signal(SIGCONT);
  EXPECT_TRUE(bandListWithTwo(session));
  EXPECT_TRUE(inRawMode(session));
  ASSERT_TRUE(typingGoesOn(session));
  ASSERT_NO_FATAL_FAILURE(endWithAnError(session));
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
  ASSERT_NO_FATAL_FAILURE(continueAndGoOn(session));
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
  ASSERT_NO_FATAL_FAILURE(continueAndGoOn(session));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Ctrl-S typed: an ignored key, and output does not stop.
TEST(TerminalKeys, CtrlSIsIgnored) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  answer(session, "");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  session.type("\x13");
  session.type("2");
  EXPECT_TRUE(bandListWithTwo(session));
  ASSERT_TRUE(typingGoesOn(session));
  ASSERT_NO_FATAL_FAILURE(endWithAnError(session));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Ctrl-C and Ctrl-\ typed in the middle of an answer: the terminal sends SIGINT and
// SIGQUIT, which give the terminal back and end the run by that signal.
struct SignalKey {
  const char* name;
  char key;
  int signal;

  friend void PrintTo(const SignalKey& key, std::ostream* out) { *out << key.name; }
};

class TerminalSignalKey : public ::testing::TestWithParam<SignalKey> {};

TEST_P(TerminalSignalKey, EndsTheRunByItsSignal) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachBandAnswer(session));
  session.type(std::string(1, GetParam().key));
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(GetParam().signal));
  EXPECT_TRUE(terminalGivenBack(session));
}

INSTANTIATE_TEST_SUITE_P(, TerminalSignalKey,
                         ::testing::Values(SignalKey{"CtrlC", '\x03', SIGINT},
                                           SignalKey{"CtrlBackslash", '\x1c', SIGQUIT}),
                         [](const ::testing::TestParamInfo<SignalKey>& info) {
                           return std::string(info.param.name);
                         });

// Ctrl-Z typed, run as a job: the program stops with the terminal given back; continued
// (as `fg` does), raw mode and the whole screen come back and the answer goes on.
TEST(TerminalKeys, CtrlZStopsAndContinueBringsTheScreenBack) {
  PtySession session(programUnderTest, {24, 80, InputSource::terminal, {}, true});
  ASSERT_TRUE(reachBandAnswer(session));
  session.type("\x1a");
  ASSERT_TRUE(session.waitStopped());
  EXPECT_TRUE(terminalGivenBack(session));
  ASSERT_NO_FATAL_FAILURE(continueAndGoOn(session));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Ctrl-Z, then `bg`: continued in the background, the program stops again as it would
// take the terminal back. A signal that ends a process, sent with a continue as the
// shell's `kill %1` sends it, still ends it there, with the terminal given back.
TEST(TerminalKeys, AfterCtrlZAndBgAnEndingSignalStillEndsTheRun) {
  PtyOptions options{24, 80, InputSource::terminal, {}, true};
  options.shellTakesTerminalOnStop = true;
  PtySession session(programUnderTest, options);
  ASSERT_TRUE(reachBandAnswer(session));
  session.type("\x1a");
  ASSERT_TRUE(session.waitStopped());
  session.signal(SIGCONT);
  ASSERT_TRUE(session.waitStopped());
  session.signal(SIGTERM);
  session.signal(SIGCONT);
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(SIGTERM));
  EXPECT_TRUE(terminalGivenBack(session));
}

// Ctrl-Z, then `bg`, then `fg`: the modes the program gives back at its end are the ones
// it found once the terminal was its own again, not those of the shell's line editor,
// which has the terminal while the program waits in the background.
TEST(TerminalKeys, AfterCtrlZBgAndFgTheModesAreTakenInTheForeground) {
  PtyOptions options{24, 80, InputSource::terminal, {}, true};
  options.shellTakesTerminalOnStop = true;
  PtySession session(programUnderTest, options);
  ASSERT_TRUE(reachBandAnswer(session));
  session.type("\x1a");
  ASSERT_TRUE(session.waitStopped());
  termios editorModes = session.termiosBeforeStart();
  editorModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
  session.setTermios(editorModes);
  session.signal(SIGCONT);                           // bg
  ASSERT_TRUE(session.waitStopped());                // as it would take the terminal
  session.setTermios(session.termiosBeforeStart());  // the shell's modes for a job
  session.bringToForeground();
  EXPECT_TRUE(showsPrompt(session, 7, bandPrompt, "2"));
  session.signal(SIGTERM);
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(SIGTERM));
  EXPECT_EQ(termiosDifference(session.termiosBeforeStart(), session.currentTermios()), "");
}

// Started in the background with SIGTTOU ignored (`trap '' TTOU; rangestudy &`), where
// setting the modes and writing would not stop it: the program waits for the foreground
// without touching the terminal, SIGTTIN ignored too or not.
struct BackgroundStart {
  const char* name;
  std::vector<int> ignoredSignals;
};

void PrintTo(const BackgroundStart& start, std::ostream* out) { *out << start.name; }

const std::vector<BackgroundStart> backgroundStarts = {
    {"TtouIgnored", {SIGTTOU}},
    {"TtouAndTtinIgnored", {SIGTTOU, SIGTTIN}},
};

// Starts the program as a background job and waits until it waits for the foreground:
// nothing written, the modes as found.
::testing::AssertionResult waitsInTheBackground(PtySession& session) {
  if (session.waitFor([](const VtermScreen&) { return false; }, std::chrono::milliseconds(300)),
      session.bytesReceived() != 0)
    return ::testing::AssertionFailure() << "it wrote " << session.output();
  const std::string changed =
      termiosDifference(session.termiosBeforeStart(), session.currentTermios());
  if (!changed.empty()) return ::testing::AssertionFailure() << "the modes changed: " << changed;
  return ::testing::AssertionSuccess();
}

PtyOptions inTheBackground(const BackgroundStart& start) {
  PtyOptions options{24, 80, InputSource::terminal, {}, true};
  options.background = true;
  options.ignoredSignals = start.ignoredSignals;
  return options;
}

class StartedInTheBackground : public ::testing::TestWithParam<BackgroundStart> {};

// `fg`: the dialogue starts as in the foreground, and gives the terminal back at its end.
TEST_P(StartedInTheBackground, TakesTheTerminalOnceInTheForeground) {
  PtySession session(programUnderTest, inTheBackground(GetParam()));
  ASSERT_TRUE(waitsInTheBackground(session));
  session.bringToForeground();
  ASSERT_TRUE(reachBandAnswer(session));
  EXPECT_TRUE(screenIs(session.screen(), bandListScreen("2")));
  session.signal(SIGTERM);
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(SIGTERM));
  EXPECT_TRUE(terminalGivenBack(session));
}

INSTANTIATE_TEST_SUITE_P(, StartedInTheBackground, ::testing::ValuesIn(backgroundStarts),
                         [](const ::testing::TestParamInfo<BackgroundStart>& info) {
                           return info.param.name;
                         });

// A signal that ends a process ends it while it waits, with the terminal as it was found.
class EndingSignalInTheBackground : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalInTheBackground, EndsItWithTheTerminalAsFound) {
  PtySession session(programUnderTest, inTheBackground(backgroundStarts[0]));
  ASSERT_TRUE(waitsInTheBackground(session));
  session.signal(GetParam());
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(GetParam()));
  EXPECT_EQ(termiosDifference(session.termiosBeforeStart(), session.currentTermios()), "");
  EXPECT_EQ(session.bytesReceived(), 0U);
}

INSTANTIATE_TEST_SUITE_P(, EndingSignalInTheBackground, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return signalName(info.param);
                         });

// Ctrl-Z, then `bg`, with SIGTTOU ignored: continued in the background, the program leaves
// the shell's modes alone while it waits, and an ending signal ends it there, the shell's
// modes still left alone.
TEST(TerminalKeys, AfterCtrlZAndBgWithSigttouIgnoredTheShellKeepsItsModes) {
  PtyOptions options{24, 80, InputSource::terminal, {}, true};
  options.shellTakesTerminalOnStop = true;
  options.ignoredSignals = {SIGTTOU};
  PtySession session(programUnderTest, options);
  ASSERT_TRUE(reachBandAnswer(session));
  session.type("\x1a");
  ASSERT_TRUE(session.waitStopped());
  termios shellModes = session.termiosBeforeStart();
  shellModes.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);  // the shell's own, as it sets them
  session.setTermios(shellModes);
  session.signal(SIGCONT);
  session.waitFor([](const VtermScreen&) { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(termiosDifference(shellModes, session.currentTermios()), "");
  session.signal(SIGTERM);
  EXPECT_EQ(session.waitExit(), ProcessEnd::killedBy(SIGTERM));
  EXPECT_EQ(termiosDifference(shellModes, session.currentTermios()), "");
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

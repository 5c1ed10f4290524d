// Keys typed while the program does not hold the terminal in raw mode (before it starts,
// while it is stopped) are taken in order, as typed: the Enter that the terminal's own
// line discipline turned into a line feed is still an Enter, while a Ctrl-J typed in raw
// mode stays an ignored key. Stops, stops the kernel discards and continues in a storm
// while typing lose and change no key.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

// The whole typical study as typed at the keyboard: gate, band 2, no name, the answers.
std::string typicalStudyKeys() {
  std::string keys = "\r2\rn\r";
  for (const std::string& reply : typicalAnswers) keys += reply + "\r";
  return keys;
}

::testing::AssertionResult showsTypicalFirstResult(PtySession& session) {
  auto shown = showsPrompt(session, 7, hardCopyPrompt);
  if (shown) shown = screenIs(session.screen(), typicalFirstResultScreen);
  return shown;
}

TEST(TypeAhead, TypedBeforeTheStartIsTakenWithEveryEnter) {
  PtyOptions options;
  options.typedAhead = typicalStudyKeys();
  PtySession session(programUnderTest, options);
  EXPECT_TRUE(showsTypicalFirstResult(session));
}

TEST(TypeAhead, CtrlJTypedInRawModeIsNoEnter) {
  PtyOptions options;
  options.typedAhead = "\r";  // through the gate
  PtySession session(programUnderTest, options);
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  session.type("2\n3");
  EXPECT_TRUE(showsPrompt(session, 7, bandPrompt, "23"));
}

// Run as a job and stopped, the program has given the terminal back: what is typed
// meanwhile goes through the terminal's line discipline, and is taken on continue.
TEST(KeysAcrossAStop, TypedWhileStoppedAreTakenOnContinue) {
  PtySession session(programUnderTest, {24, 80, InputSource::terminal, {}, true});
  ASSERT_TRUE(reachBandAnswer(session));
  session.signal(SIGTSTP);
  ASSERT_TRUE(session.waitStopped());
  session.type("\rn\r");
  session.signal(SIGCONT);
  EXPECT_TRUE(showsPrompt(session, 0, numericPrompts[0]));
}

// Leading its own session, the program's stops are discarded by the kernel. An Enter typed
// right after each of many of them is taken every time: the band question asks again for
// each "9", and a "9" left over would turn the "2" at the end into "92".
TEST(KeysAcrossAStop, EnterTypedAsAStopIsDiscardedIsTaken) {
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  answer(session, "");
  for (int i = 0; i < 500; ++i) {
    session.signal(SIGTSTP);
    session.type("9\r");
  }
  session.type("2\rn\r");
  EXPECT_TRUE(showsPrompt(session, 0, numericPrompts[0]));
}

// Stop signals and continues around every key of a whole study: the study ends with the
// typical result. As a job the program really stops; leading its own session, its stops
// are discarded. The last continue is repeated until the result shows, as a shell's `fg`
// would be, for a stop that came after the continue sent before it.
class StopStorm : public ::testing::TestWithParam<bool> {};

TEST_P(StopStorm, WhileTypingLosesNoKey) {
  const bool asJob = GetParam();
  PtySession session(programUnderTest, {24, 80, InputSource::terminal, {}, asJob});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));  // its handlers are in place
  for (const char key : typicalStudyKeys()) {
    session.signal(SIGTSTP);
    session.type(std::string(1, key));
    if (asJob) session.signal(SIGCONT);
  }
  for (int i = 0; i < 50 && !session.waitForText(hardCopyPrompt, std::chrono::milliseconds(100));
       ++i) {
    if (asJob) session.signal(SIGCONT);
  }
  EXPECT_TRUE(showsTypicalFirstResult(session));
}

INSTANTIATE_TEST_SUITE_P(, StopStorm, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AsAJob" : "LeadingItsSession");
                         });

}  // namespace
}  // namespace rangestudy::testing

// A signal from outside ends the run by that signal, with the terminal given back.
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

}  // namespace
}  // namespace rangestudy::testing

// The keys of the answer line as a real terminal sends them: Backspace, the Left arrow in
// both cursor modes, a lone Esc, ignored sequences and control codes, the 255-character
// limit, and the wrap of an answer past column 80.
#include <gtest/gtest.h>

#include <algorithm>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

using namespace std::string_literals;

struct EditCase {
  const char* title;
  std::string keys;
  std::string line;  // the answer line after the keys
};

const std::vector<EditCase> editCases = {
    {"Backspace as DEL",
     "ab\x7f"
     "c",
     "ac"},
    {"Backspace as Ctrl-H",
     "ab\x08"
     "c",
     "ac"},
    {"Left arrow, normal cursor mode", "ab\x1b[Dc", "ac"},
    {"Left arrow, application cursor mode", "ab\x1bODc", "ac"},
    {"Backspace on the empty line",
     "\x7f\x7f"
     "a",
     "a"},
    {"other key sequences", "a\x1b[A\x1b[C\x1b[15~\x1bOP\x1b[3~\x1b[1;5Db", "ab"},
    {"control codes (not the terminal's signal keys)",
     "a\t\x04\x11\x13\x00\x0a"
     "b"s,
     "ab"},
    {"bytes above 126",
     "a\xe9\xff\x80"
     "b",
     "ab"},
};

// 255 letters and digits in a pattern that shows where each one went.
std::string longAnswer() {
  const std::string pattern = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text;
  for (std::size_t i = 0; i < 255; ++i) text.push_back(pattern[i % pattern.size()]);
  return text;
}

// The study name prompt on row 3 followed by the text, wrapped at column 80.
::testing::AssertionResult showsName(PtySession& session, std::string_view typed) {
  return showsTypedAnswer(session, {promptRow(namePrompt, "y"), ""}, studyNamePrompt, typed);
}

TEST(AnswerLine, EditsWithTheTerminalsKeysAndKeepsAtMost255Characters) {
  emptyPrinter();
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachStudyNamePrompt(session));

  for (const EditCase& c : editCases) {
    SCOPED_TRACE(c.title);
    session.type(c.keys);
    ASSERT_TRUE(showsPrompt(session, 2, studyNamePrompt, c.line));
    session.type("\x1b");  // a lone Esc erases the whole line
    ASSERT_TRUE(showsPrompt(session, 2, studyNamePrompt));
  }

  const std::string name = longAnswer();
  session.type(name);
  ASSERT_TRUE(showsName(session, name));
  // A 256th character is ignored: the Backspace after it takes the 255th.
  session.type("Z\x7f");
  ASSERT_TRUE(showsName(session, name.substr(0, 254)));
  session.type(name.substr(254));
  ASSERT_TRUE(showsName(session, name));
  session.type("\r");

  for (std::size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(showsPrompt(session, 0, numericPrompts[i]));
    answer(session, typicalAnswers[i]);
  }
  // The 72-character noise prompt: six typed characters fill columns 75 to 80 and the
  // cursor wraps; Backspace goes back into column 80 of the line above.
  ASSERT_TRUE(showsPrompt(session, 0, numericPrompts[5]));
  session.type("3abcde");
  ASSERT_TRUE(cursorWaitsAt(session, 1, 0));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(numericPrompts[5]) + "? 3abcde"}));
  session.type("\x7f");
  ASSERT_TRUE(showsPrompt(session, 0, numericPrompts[5], "3abcd"));
  session.type("f");
  ASSERT_TRUE(cursorWaitsAt(session, 1, 0));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(numericPrompts[5]) + "? 3abcdf"}));
  session.type("\r");  // the number ends at the first letter: 3

  for (std::size_t i = 6; i < typicalAnswers.size(); ++i) answer(session, typicalAnswers[i]);
  ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
  answer(session, "y");
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "n");
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));

  // The name does not fit behind the lead text: it starts its own printed line and
  // wraps every 80 characters.
  const std::string expectedHead = "Range study program for: \r\n" + name.substr(0, 80) + "\r\n" +
                                   name.substr(80, 80) + "\r\n" + name.substr(160, 80) + "\r\n" +
                                   name.substr(240) + "\r\n";
  EXPECT_EQ(printedBytes(), expectedHead + std::string(typicalReport));
}

}  // namespace
}  // namespace rangestudy::testing

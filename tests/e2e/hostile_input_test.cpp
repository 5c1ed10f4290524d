// Input no person types: the end of the input in the middle of an answer, a burst of
// random bytes and key sequences of every kind (broken, overlong, a CSI of 10,000
// parameter bytes, lone Escs), and a megabyte without a line end. Nothing but printable
// characters reaches the screen, no sequence leaks into the answer, the line holds at
// most 255 characters, and the dialogue goes on with the next answer.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

constexpr char escape = '\x1b';
constexpr std::size_t lineLimit = 255;

// Everything the program wrote is printable text, CR, LF, BS, BEL or a complete CSI
// sequence: no byte it was typed ever comes back as something else.
::testing::AssertionResult onlyTextAndSequences(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if ((byte >= 32 && byte <= 126) || byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a')
      continue;
    if (byte == escape && i + 1 < output.size() && output[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < output.size() && output[j] >= 0x20 && output[j] <= 0x3f) ++j;
      if (j < output.size() && output[j] >= 0x40 && output[j] <= 0x7e) {
        i = j;
        continue;
      }
    }
    std::ostringstream where;
    where << "byte 0x" << std::hex << int{byte} << std::dec << " at offset " << i
          << " of the output, after \""
          << output.substr(i < 40 ? 0 : i - 40, std::min<std::size_t>(i, 40)) << "\"";
    return ::testing::AssertionFailure() << where.str();
  }
  return ::testing::AssertionSuccess();
}

// A burst of bytes and what the answer line holds after it. Each piece leaves the key
// decoding at rest, so the next piece starts afresh; the line follows the editor's keys:
// characters up to the limit, Backspace and Left arrow erase one, Esc erases all.
class Burst {
 public:
  explicit Burst(unsigned seed) : random_(seed) {}

  // Printable characters, typed.
  void text(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const char c = static_cast<char>(between(32, 126));
      bytes_ += c;
      if (answer_.size() < lineLimit) answer_ += c;
    }
  }
  // Control codes that are no key of the editor: all but BS, CR and ESC.
  void controls(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes_ += ignoredControl();
  }
  // Bytes above 126 (DEL, which is Backspace, left out).
  void highBytes(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes_ += static_cast<char>(between(0x80, 0xff));
  }
  void backspace() {
    bytes_ += between(0, 1) == 0 ? '\x7f' : '\b';
    if (!answer_.empty()) answer_.pop_back();
  }
  // A whole CSI or SS3 sequence with `bodyLength` parameter and intermediate bytes; only
  // "ESC [ D" and "ESC O D" are a key (Left arrow).
  void sequence(char introducer, std::size_t bodyLength) {
    bytes_ += escape;
    bytes_ += introducer;
    body(bodyLength);
    const char final = static_cast<char>(between(0x40, 0x7e));
    bytes_ += final;
    if (bodyLength == 0 && final == 'D' && !answer_.empty()) answer_.pop_back();
  }
  // ESC and a printable character or DEL other than the introducers: an Alt key.
  void altKey() {
    char c;
    do {
      c = static_cast<char>(between(32, 127));
    } while (c == '[' || c == 'O');
    bytes_ += escape;
    bytes_ += c;
  }
  // A CSI or SS3 sequence cut short by a control code or a byte above 126, which is then
  // ignored on its own, or by the ESC of a whole sequence that follows.
  void cutSequence(char introducer) {
    bytes_ += escape;
    bytes_ += introducer;
    body(static_cast<std::size_t>(between(0, 6)));
    sequenceBreaker();
  }
  // An ESC followed by a control code, a byte above 126 or another ESC: Esc, the key.
  void loneEscape() {
    bytes_ += escape;
    answer_.clear();
    sequenceBreaker();
  }
  // What ends a sequence early: an ignored control code, a byte above 126, or the ESC of
  // a whole sequence.
  void sequenceBreaker() {
    switch (between(0, 2)) {
      case 0:
        bytes_ += ignoredControl();
        break;
      case 1:
        highBytes(1);
        break;
      default:
        sequence('[', static_cast<std::size_t>(between(1, 4)));
    }
  }
  // One piece of a random kind.
  void randomPiece() {
    switch (between(0, 9)) {
      case 0:
      case 1:
        text(static_cast<std::size_t>(between(1, 12)));
        break;
      case 2:
        controls(static_cast<std::size_t>(between(1, 4)));
        break;
      case 3:
        highBytes(static_cast<std::size_t>(between(1, 4)));
        break;
      case 4:
        backspace();
        break;
      case 5:
        sequence(between(0, 3) == 0 ? 'O' : '[', static_cast<std::size_t>(between(0, 8)));
        break;
      case 6:
        altKey();
        break;
      case 7:
        cutSequence(between(0, 3) == 0 ? 'O' : '[');
        break;
      case 8:
        loneEscape();
        break;
      default:
        text(static_cast<std::size_t>(between(1, 40)));
    }
  }

  [[nodiscard]] const std::string& bytes() const { return bytes_; }
  [[nodiscard]] const std::string& answer() const { return answer_; }

 private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  char ignoredControl() {
    char c;
    do {
      c = static_cast<char>(between(0, 31));
    } while (c == '\b' || c == '\r' || c == escape);
    return c;
  }
  void body(std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) bytes_ += static_cast<char>(between(0x20, 0x3f));
  }

  std::mt19937 random_;
  std::string bytes_;
  std::string answer_;
};

// The typical study up to the power question.
::testing::AssertionResult reachPowerQuestion(PtySession& session) {
  auto reached = enterStudy(session, "2", "n", "", {});
  if (reached) reached = showsPrompt(session, 0, numericPrompts[0]);
  return reached;
}

TEST(RandomBurst, LeavesOnlyItsCharactersInTheAnswerAndTheNextAnswerIsTaken) {
  // The line stays short for most of the burst (a lone Esc empties it now and then), so
  // that a byte let through would show; it is filled beyond its limit twice.
  Burst burst(20240613);
  for (int i = 0; i < 300; ++i) burst.randomPiece();
  burst.text(lineLimit + 40);
  for (int i = 0; i < 3; ++i) burst.backspace();
  burst.sequence('[', 10'000);  // a CSI of 10,000 parameter and intermediate bytes
  for (int i = 0; i < 300; ++i) burst.randomPiece();
  burst.text(2 * lineLimit);  // the line ends full
  ASSERT_EQ(burst.answer().size(), lineLimit);

  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachPowerQuestion(session));
  ASSERT_TRUE(session.type(burst.bytes()));
  EXPECT_TRUE(showsTypedAnswer(session, {}, numericPrompts[0], burst.answer()));

  // A lone Esc, after its delay, empties the line; then an ordinary answer.
  session.type(std::string(1, escape));
  ASSERT_TRUE(showsTypedAnswer(session, {}, numericPrompts[0], ""));
  answer(session, "100");  // the typical study's range shows that the power was 100 W
  EXPECT_TRUE(finishTypicalStudy(session, 1));
  EXPECT_TRUE(onlyTextAndSequences(session.output()));
}

// A megabyte pasted into the study name: the line keeps its first 255 characters, the
// Enter after it ends the answer at once, and those 255 characters are the name printed.
TEST(MegabyteWithoutLineEnd, FillsTheLineAndTheNextEnterEndsTheAnswer) {
  std::string megabyte;
  for (std::size_t i = 0; megabyte.size() < (std::size_t{1} << 20); ++i)
    megabyte += static_cast<char>('A' + i % 26);
  const std::string name = megabyte.substr(0, lineLimit);

  emptyPrinter();
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachStudyNamePrompt(session));
  const std::vector<std::string> above = {std::string(namePrompt) + "? y", ""};
  ASSERT_TRUE(session.type(megabyte));
  EXPECT_TRUE(showsTypedAnswer(session, above, studyNamePrompt, name));
  session.type("\r");
  ASSERT_TRUE(finishTypicalStudy(session, 0));
  answer(session, "y");
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "n");
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  // Too long for the rest of its line, the name starts its own and wraps after 80.
  EXPECT_EQ(printedBytes(), "Range study program for: \r\n" + name.substr(0, 80) + "\r\n" +
                                name.substr(80, 80) + "\r\n" + name.substr(160, 80) + "\r\n" +
                                name.substr(240) + "\r\n" + typicalReport);
}

// The input ends in the middle of an answer: the run ends as at any end of its input,
// with the answer begun left on the screen.
TEST(EndOfInput, InTheMiddleOfAnAnswerEndsTheRunWithStatusZero) {
  const ScriptedRun run = runScripted(programUnderTest, "\n2\nn\n10", ScriptOutput::terminal);
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(0));
  EXPECT_EQ(run.screen.substr(0, run.screen.find('\n')), std::string(numericPrompts[0]) + "? 10")
      << run.screen;
  EXPECT_TRUE(onlyTextAndSequences(run.output));
}

}  // namespace
}  // namespace rangestudy::testing

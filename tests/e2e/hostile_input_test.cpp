// Input no person types: the end of the input in the middle of an answer, a burst of
// random bytes and key sequences of every kind (broken, overlong, a CSI of 10,000
// parameter bytes, lone Escs, terminal reports, characters beyond ASCII), terminal
// reports at every question, a string introducer typed as an Alt key, and a megabyte
// without a line end. Nothing but printable characters reaches the screen, no sequence
// leaks into the answer, the line holds at most 255 characters, and the dialogue goes on
// with the next answer.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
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
  // Control codes that are no key of the editor: all but BS, CR and ESC, and the
  // terminal's signal keys Ctrl-C, Ctrl-\ and Ctrl-Z.
  void controls(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes_ += ignoredControl();
  }
  // Bytes above 126 that are ignored on their own: C1 codes that introduce nothing,
  // continuation bytes without a lead byte, bytes no UTF-8 character has.
  void highBytes(std::size_t count) {
    static constexpr std::string_view loneBytes =
        "\x80\x84\x85\x8e\x91\x97\x99\x9a\x9c\xa0\xa9\xbf\xf8\xfb\xfe\xff";
    for (std::size_t i = 0; i < count; ++i)
      bytes_ += loneBytes[static_cast<std::size_t>(between(0, loneBytes.size() - 1))];
  }
  // A UTF-8 character of two to four bytes (continuation bytes 0x80-0xBF, so 0x9B and
  // the other C1 introducers among them too): one ignored key.
  void character() {
    const int length = between(2, 4);
    static constexpr std::array<int, 3> leads = {0xc2, 0xe2, 0xf0};
    bytes_ += static_cast<char>(leads[static_cast<std::size_t>(length - 2)] + between(0, 7));
    for (int i = 1; i < length; ++i) bytes_ += static_cast<char>(between(0x80, 0xbf));
  }
  // A report a terminal sends: a mouse report, or a string of printable bytes in one of
  // its 7-bit or 8-bit forms, ended by BEL or ST.
  void terminalReport() {
    if (between(0, 3) == 0) {
      bytes_ += "\x1b[M";
      for (int i = 0; i < 3; ++i) bytes_ += static_cast<char>(between(0, 0xff));
      return;
    }
    static constexpr std::array<std::string_view, 10> introducers = {
        "\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x9d", "\x90", "\x9f", "\x9e", "\x98"};
    bytes_ += introducers[static_cast<std::size_t>(between(0, introducers.size() - 1))];
    const int length = between(0, 40);
    for (int i = 0; i < length; ++i) bytes_ += static_cast<char>(between(32, 126));
    static constexpr std::array<std::string_view, 3> terminators = {"\a", "\x1b\\", "\x9c"};
    bytes_ += terminators[static_cast<std::size_t>(between(0, terminators.size() - 1))];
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
    } while (std::string_view("[O]P_^X").find(c) != std::string_view::npos);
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
    switch (between(0, 11)) {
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
      case 9:
        character();
        break;
      case 10:
        terminalReport();
        break;
      default:
        text(static_cast<std::size_t>(between(1, 40)));
    }
  }

  [[nodiscard]] const std::string& bytes() const { return bytes_; }
  [[nodiscard]] const std::string& answer() const { return answer_; }

 private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  int between(int low, std::size_t high) { return between(low, static_cast<int>(high)); }
  char ignoredControl() {
    char c;
    do {
      c = static_cast<char>(between(0, 31));
    } while (std::string_view("\b\r\x1b\x03\x1c\x1a").find(c) != std::string_view::npos);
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

// Reports a terminal sends (typed, or answering a query that something else sent), one
// or more at each numeric question before its answer, and characters beyond ASCII: each
// is consumed whole, so the answers and the range are those of the typical study. The
// last one is a string that never ends: past its length limit the keys count again.
TEST(TerminalReports, BeforeEachAnswerLeaveTheTypicalResult) {
  const std::array<std::string, 12> reports = {
      "\x1b[M !!",                            // X10 mouse report
      "\x1b[M\xff\x1b\r",                     // one of bytes no key has
      "\x1b]11;rgb:0000/0000/0000\a",         // OSC colour reply, BEL
      "\x1b]10;rgb:ffff/ffff/ffff\x1b\\",     // OSC, ST
      "\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\",   // DCS and APC
      "\x1b^private\x1b\\\x1bXstring\x1b\\",  // PM and SOS
      "\x9b"
      "5;1R\x9b"
      "1;5D",  // 8-bit CSI: a cursor report, a key
      "\x9d"
      "0;title\x9c\x90"
      "1$r0m\x9c",                                        // 8-bit OSC and DCS, 8-bit ST
      "\xc3\xa9\xe2\x9b\x84\xc2\x9d\xf0\x9f\x98\x80",     // UTF-8 whose bytes look like C1
      "\x1b]0;\xe5\x9c\x9f\a",                            // a title holding 0x9C in UTF-8
      "\x1b[<0;12;5M\x1b[<0;12;5m",                       // SGR mouse reports
      "\x1b]" + std::string(longestTerminalString, 'x'),  // never ended
  };
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(reachPowerQuestion(session));
  for (std::size_t i = 0; i < typicalAnswers.size(); ++i) {
    ASSERT_TRUE(showsPrompt(session, 0, numericPrompts[i]));
    session.type(reports[i] + typicalAnswers[i] + "\r");
  }
  ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), typicalFirstResultScreen));
}

// A string introducer typed as an Alt key (Alt-], Alt-P, Alt-_, Alt-^, Alt-X), with the
// keys after it in one burst: the Enter in it still ends the answer. At the gate the
// keys between the two are taken for the string and dropped; at the first five numeric
// questions the answer typed before the Alt key stays, so the result is the typical one.
TEST(StringIntroducerTyped, LeavesTheEnterAfterItAnEnter) {
  const std::array<std::string_view, 5> introducers = {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX"};
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(showsPrompt(session, 20, gatePrompt));
  session.type("\x1b]100\r");
  ASSERT_TRUE(showsPrompt(session, 7, bandPrompt));
  answer(session, "2");
  ASSERT_TRUE(showsPrompt(session, 0, namePrompt));
  answer(session, "n");
  for (std::size_t i = 0; i < introducers.size(); ++i) {
    ASSERT_TRUE(showsPrompt(session, 0, numericPrompts[i]));
    session.type(typicalAnswers[i] + std::string(introducers[i]) + "\r");
  }
  EXPECT_TRUE(finishTypicalStudy(session, introducers.size()));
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

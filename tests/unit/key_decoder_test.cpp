/*
 * Feeds byte strings to a KeyDecoder one byte at a time and compares the keys that come out with a
 * short text notation. decode() does this for a table row: it feeds a byte or lets the Esc delay
 * expire, then takes the keys that are ready. The rows go from plain typing through escape
 * sequences, mouse reports and terminal strings to 8-bit introducers and UTF-8. The last test
 * leaves keys queued on purpose and follows awaitingMore() across two sequences.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace rangestudy {
namespace {

// Byte strings and the keys they give. '~' in `bytes` marks the end of the Esc delay.
struct DecodeCase {
  const char* name;
  std::string bytes;
  // A typed character is written as an apostrophe and itself, which keeps it apart from the
  // letters for special keys: "'B" is a typed B, "B" is Backspace, and "'a'bE" is a, b, Esc.
  std::string keys;  // c = the character, B Backspace, L Left, E Esc, N Enter
  // Handed to the decoder's constructor. When true, as the pipe rows have it, a line feed counts
  // as Enter, except right after a carriage return: "\r\n\n" is two Enters, not three.
  bool lineFeedIsEnter = false;
  // With translated, a line feed counts as Enter even though lineFeedIsEnter is false; with raw
  // and false it gives no key.
  ByteOrigin origin = ByteOrigin::raw;  // of every byte
};

std::string decode(const std::string& bytes, bool lineFeedIsEnter,
                   ByteOrigin origin = ByteOrigin::raw) {
  KeyDecoder decoder(lineFeedIsEnter);
  std::string keys;
  // Loops until no key is left, because one byte can release several: in "\x1b\r" the Esc is held
  // back until the carriage return shows that no sequence follows, and then E and N come out
  // together.
  auto drain = [&] {
    while (auto key = decoder.takeKey()) {
      switch (key->kind) {
        case KeyKind::character:
          keys += '\'';
          keys += key->character;
          break;
        case KeyKind::backspace:
          keys += 'B';
          break;
        case KeyKind::left:
          keys += 'L';
          break;
        case KeyKind::escape:
          keys += 'E';
          break;
        case KeyKind::enter:
          keys += 'N';
          break;
      }
    }
  };
  for (char c : bytes) {
    if (c == '~') {
      // The mark itself is not fed, so a row cannot hold '~' as a byte of its input.
      decoder.expireDelay();
    } else {
      // Where char is signed, bytes from 0x80 up are negative; the cast gives the decoder their
      // value from 0 to 255.
      decoder.feed(static_cast<unsigned char>(c), origin);
    }
    // Draining after every step also proves that a key is there without a further byte, since the
    // expired delay may be the last step of a row.
    drain();
  }
  return keys;
}

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheKeys) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.bytes, c.lineFeedIsEnter, c.origin), c.keys) << c.name;
}

// Literals are split where a hex digit follows a \x escape, because the escape takes in every hex
// digit after it: "\xff" "5" is two bytes, while "\xff5" would be one value out of range. The two
// rows on the longest string fix its limit from both sides. After the introducer,
// longestTerminalString - 1 letters and the 5 fill the string, so only the 6 is a key; with one
// more letter the string is already full and both digits are keys.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecoding,
    ::testing::Values(
        DecodeCase{"printable range", " a}", "' 'a'}"},
        DecodeCase{"backspace both codes", "\x7f\b", "BB"},
        DecodeCase{"carriage return", "\r", "N"},
        DecodeCase{"line feed ignored on a terminal", "\n", ""},
        DecodeCase{"line feed on a pipe", "a\nb\n", "'aN'bN", true},
        DecodeCase{"CR LF on a pipe is one Enter", "a\r\nb\r\n\n", "'aN'bNN", true},
        DecodeCase{"tab, controls and high bytes ignored", "\t\x01\x03\x13\x1a\x80\xff", ""},
        DecodeCase{"left arrow, normal mode", "\x1b[D", "L"},
        DecodeCase{"left arrow, application mode", "\x1bOD", "L"},
        DecodeCase{"other arrows ignored", "\x1b[A\x1b[B\x1b[C\x1bOA\x1bOC", ""},
        DecodeCase{"modified left ignored", "\x1b[1;5D\x1bO5D", ""},
        DecodeCase{"function and editing keys ignored", "\x1b[15~\x1b[3~\x1bOP\x1b[2~", ""},
        DecodeCase{"CSI with intermediates", "\x1b[1 q", ""},
        DecodeCase{"lone Esc after the delay", "ab\x1b~", "'a'bE"},
        DecodeCase{"no Esc before the delay", "\x1b", ""},
        DecodeCase{"Alt pairs ignored", "\x1bx\x1b\x7f\x1b[", ""},
        DecodeCase{"cut-short CSI dropped whole", "\x1b[1;~D", "'D"},
        DecodeCase{"cut-short SS3 dropped whole", "\x1bO~D", "'D"},
        DecodeCase{"overlong CSI consumed to its end",
                   "\x1b[" + std::string(300, '1') + ";" + std::string(300, '2') + "Dx", "'x"},
        DecodeCase{"Esc then Esc", "\x1b\x1b~", "EE"}, DecodeCase{"Esc then Enter", "\x1b\r", "EN"},
        DecodeCase{"Esc then left arrow", "\x1b\x1b[D", "EL"},
        DecodeCase{"control code ends a sequence unfinished", "\x1b[12\r", "N"},
        DecodeCase{"ESC inside a CSI starts a new sequence", "\x1b[1\x1b[D", "L"},
        DecodeCase{"sequence bytes never become characters", "\x1b[?1;2c\x1b[>0;1;2c", ""},
        DecodeCase{"typing resumes after a sequence", "a\x1b[Cb\x1b[Dc", "'a'bL'c"},
        // Line feeds the terminal's line discipline made from Enter, typed ahead.
        DecodeCase{"translated line feed is Enter", "a\nb\n", "'aN'bN", false,
                   ByteOrigin::translated},
        DecodeCase{"translated CR LF is one Enter", "a\r\n\n", "'aNN", false,
                   ByteOrigin::translated},
        // Terminal reports: consumed whole, whatever their bytes.
        DecodeCase{"X10 mouse report", "\x1b[M !!5", "'5"},
        DecodeCase{"mouse report of any bytes",
                   "\x1b[M\x1b\r\xff"
                   "5",
                   "'5"},
        DecodeCase{"mouse report cut short", "\x1b[M ~5", "'5"},
        DecodeCase{"SGR mouse report is a CSI", "\x1b[<0;12;5M5", "'5"},
        DecodeCase{"OSC ended by BEL", "\x1b]11;rgb:ffff/0000/0000\a5", "'5"},
        DecodeCase{"OSC ended by ST", "\x1b]10;rgb:0/0/0\x1b\\5", "'5"},
        DecodeCase{"DCS, APC, PM, SOS ended by ST",
                   "\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\5", "'5"},
        DecodeCase{"string ended by the ESC of a sequence", "\x1b]0;abc\x1b[D", "L"},
        DecodeCase{"string ESC cut short is no Esc", "\x1b]0;abc\x1b~5", "'5"},
        DecodeCase{"string cut short by the delay", "\x1b]0;abc~5", "'5"},
        // A string introducer typed as an Alt key: the Enter after it still counts.
        DecodeCase{"Enter ends every unfinished string",
                   "\x1b]100\r\x1bP\r\x1b_a\r\x1b^\r\x1bXb\r\x9d"
                   "c\r5",
                   "NNNNNN'5"},
        DecodeCase{"CR LF in a string is one Enter", "\x1b]1\r\n5", "N'5", false,
                   ByteOrigin::translated},
        DecodeCase{"line feed ends a string from a pipe", "\x1b]12\n5\n", "N'5N", true},
        DecodeCase{"raw line feed stays in a string", "\x1b]1\n2\a5", "'5"},
        DecodeCase{"string holding UTF-8 with a 0x9C byte",
                   "\x1b]0;\xe5\x9c\x9f"
                   "ab\a5",
                   "'5"},
        DecodeCase{"string of the longest length",
                   "\x1b]" + std::string(longestTerminalString - 1, 'a') + "56", "'6"},
        DecodeCase{"string beyond the longest length",
                   "\x1b]" + std::string(longestTerminalString, 'a') + "56", "'5'6"},
        // 8-bit introducers.
        DecodeCase{"8-bit CSI and SS3 left arrow",
                   "\x9b"
                   "D\x8f"
                   "D",
                   "LL"},
        DecodeCase{"8-bit CSI ignored",
                   "\x9b"
                   "1;5D\x9b"
                   "3A5",
                   "'5"},
        DecodeCase{"8-bit OSC and 8-bit ST",
                   "\x9d"
                   "0;title\x9c"
                   "5",
                   "'5"},
        DecodeCase{"8-bit DCS, APC, PM, SOS",
                   "\x90"
                   "a\x9c\x9f"
                   "b\x9c\x9e"
                   "c\a\x98"
                   "d\x9c"
                   "5",
                   "'5"},
        DecodeCase{"other C1 codes and stray continuations ignored",
                   "\x85\x9c\xa0\xbf\xf8\xfe"
                   "5",
                   "'5"},
        // Characters beyond ASCII, typed: one ignored key each, never a C1 introducer.
        DecodeCase{"UTF-8 characters ignored",
                   "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"
                   "b",
                   "'a'b"},
        DecodeCase{"UTF-8 continuation 0x9B is no CSI",
                   "\xe2\x9b\x84"
                   "5",
                   "'5"},
        DecodeCase{"UTF-8 continuation 0x9D is no OSC",
                   "\xc2\x9d"
                   "5",
                   "'5"},
        DecodeCase{"broken-off UTF-8 character",
                   "\xe2\x82"
                   "5\xc3\r",
                   "'5N"},
        DecodeCase{"Alt and a UTF-8 character",
                   "\x1b\xc3\xa9"
                   "5",
                   "'5"},
        DecodeCase{"Esc then a C1 code", "\x1b\x85", "E"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here and needs a different name
      // for every row, so two row names must differ in more than punctuation: "8-bit CSI ignored"
      // becomes "8_bit_CSI_ignored".
      std::string name = info.param.name;
      for (char& c : name) {
        // std::isalnum is undefined for negative values other than EOF, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(KeyDecoder, AwaitsMoreOnlyInsideASequence) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.awaitingMore());
  decoder.feed(0x1b);
  // A lone ESC may be the Esc key or the start of a sequence, so the decoder cannot decide yet.
  EXPECT_TRUE(decoder.awaitingMore());
  decoder.feed('[');
  EXPECT_TRUE(decoder.awaitingMore());
  decoder.feed('D');
  // False although the Left key is still waiting to be taken: awaitingMore() tells of an
  // unfinished sequence, not of queued keys.
  EXPECT_FALSE(decoder.awaitingMore());
  decoder.feed(0x9d);  // a terminal string
  EXPECT_TRUE(decoder.awaitingMore());
  decoder.feed(0x07);
  EXPECT_FALSE(decoder.awaitingMore());
  decoder.expireDelay();  // nothing pending: no key
  // The Left made by the 'D' has outlasted the string and the expired delay, and neither of those
  // added a key behind it.
  ASSERT_EQ(decoder.takeKey(), (Key{KeyKind::left, 0}));
  EXPECT_EQ(decoder.takeKey(), std::nullopt);
}

}  // namespace
}  // namespace rangestudy

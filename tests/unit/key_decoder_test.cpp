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
  std::string keys;  // c = the character, B Backspace, L Left, E Esc, N Enter
  bool lineFeedIsEnter = false;
};

std::string decode(const std::string& bytes, bool lineFeedIsEnter) {
  KeyDecoder decoder(lineFeedIsEnter);
  std::string keys;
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
      decoder.expireDelay();
    } else {
      decoder.feed(static_cast<unsigned char>(c));
    }
    drain();
  }
  return keys;
}

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheKeys) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.bytes, c.lineFeedIsEnter), c.keys) << c.name;
}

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
        DecodeCase{"typing resumes after a sequence", "a\x1b[Cb\x1b[Dc", "'a'bL'c"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(KeyDecoder, AwaitsMoreOnlyInsideASequence) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.awaitingMore());
  decoder.feed(0x1b);
  EXPECT_TRUE(decoder.awaitingMore());
  decoder.feed('[');
  EXPECT_TRUE(decoder.awaitingMore());
  decoder.feed('D');
  EXPECT_FALSE(decoder.awaitingMore());
  decoder.expireDelay();  // nothing pending: no key
  ASSERT_EQ(decoder.takeKey(), (Key{KeyKind::left, 0}));
  EXPECT_EQ(decoder.takeKey(), std::nullopt);
}

}  // namespace
}  // namespace rangestudy

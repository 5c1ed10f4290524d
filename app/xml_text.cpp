#include "app/xml_text.h"

#include <cstddef>
#include <cstdint>

namespace rangestudy {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at the start of the text, or 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a
// code point above U+10FFFF, a character cut short).
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;  // the range allowed for the second byte
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// The entity or replacement for one ASCII character, or nothing when it stands as it is.
std::string_view asciiReplacement(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    case '\t':
    case '\n':
    case '\r':
      return {};
    default:
      break;
  }
  return static_cast<unsigned char>(c) < 0x20 ? replacementCharacter : std::string_view{};
}

}  // namespace

std::string xmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = utf8Length(text);
    if (length == 0) {
      escaped += replacementCharacter;
      text.remove_prefix(1);
      continue;
    }
    const std::string_view replacement = length == 1 ? asciiReplacement(text[0]) : "";
    if (replacement.empty()) {
      escaped += text.substr(0, length);
    } else {
      escaped += replacement;
    }
    text.remove_prefix(length);
  }
  return escaped;
}

}  // namespace rangestudy

// Bytes from outside (the input, the arguments, the environment, a queue name, the
// printing system's words) as a message may repeat them: printable ASCII as
// it is, every other byte (control bytes, bytes beyond ASCII, invalid UTF-8 among them)
// as \xNN, so that nothing a file or an argument holds reaches the terminal raw.
//   "a\nb" -> "a\x0ab"   "\x1b[2J" -> "\x1b[2J" (as four visible characters and more)
//   with kept "\n": "a\nb\x07" -> "a\nb\x07" (the line end as it is, the bell escaped)
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// kept: the bytes besides printable ASCII that are shown as they are.
inline std::string printableText(std::string_view bytes, std::string_view kept = {}) {
  constexpr std::string_view hexDigits = "0123456789abcdef";
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 32 && byte <= 126) || kept.find(c) != std::string_view::npos) {
      shown += c;
    } else {
      shown += "\\x";
      shown += hexDigits[byte >> 4];
      shown += hexDigits[byte & 0xF];
    }
  }
  return shown;
}

}  // namespace rangestudy

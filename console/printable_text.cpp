/*
 * Copies printable ASCII and writes other bytes as hex escapes, a tab as \x09.
 */
#include "console/printable_text.h"

#include <cstdio>

namespace rangestudy {

std::string printableText(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Unsigned, so that 0xff formats as ff, not ffffffff.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte <= 126) {
      shown += c;
    } else {
      char escaped[sizeof "\\xff"];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    }
  }
  return shown;
}

}  // namespace rangestudy

// Text from outside the program (an argument, an environment variable, a queue name, the
// printing system's words) as it can be shown on one line of a terminal.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// Every byte outside printable ASCII (32 to 126) as \xHH:
//   "office" -> "office"; "a\nb" -> "a\x0ab"; "\x1b[2J" -> "\x1b[2J" (the ESC escaped).
std::string printableText(std::string_view text);

}  // namespace rangestudy

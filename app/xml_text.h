// Text from the input made fit for an XML document.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// The text as XML character data or an attribute value: & < > " ' as the five predefined
// entities; every byte that is not part of a well-formed UTF-8 character, and every
// control character that XML 1.0 does not allow (all below 32 but tab, line feed and
// carriage return), as U+FFFD, the replacement character.
//   "A<B & \"C\"" -> "A&lt;B &amp; &quot;C&quot;"   "Z\xFCrich" -> "Z\uFFFDrich"
std::string xmlEscaped(std::string_view text);

}  // namespace rangestudy

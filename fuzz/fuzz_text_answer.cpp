// Fuzz target of the text conversion: any line, compared with a plain reading of the
// rule, and the properties any answer text must have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/answer_conversion.h"

namespace {

// A blank that the conversion skips before the answer.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The rule read plainly: after the blanks, a quoted text or the text up to a comma.
std::string referenceText(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  const bool quoted = start < line.size() && line[start] == '"';
  if (quoted) ++start;
  std::string text;
  for (std::size_t i = start; i < line.size(); ++i) {
    if (line[i] == (quoted ? '"' : ',')) break;
    text += line[i];
  }
  return text;
}

// Stops the run: the fuzzer reports the input that got here.
void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string text = rangestudy::takeTextAnswer(line);

  std::size_t start = line.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) start = line.size();
  const bool quoted = start < line.size() && line[start] == '"';
  const std::size_t textStart = quoted ? start + 1 : start;
  // The answer is the text right after the blanks (and the opening quote).
  require(line.substr(textStart, text.size()) == text);
  // It stops at the closing quote or the first comma, or runs to the end of the line.
  const std::size_t textEnd = textStart + text.size();
  require(textEnd == line.size() || line[textEnd] == (quoted ? '"' : ','));
  require(text.find(quoted ? '"' : ',') == std::string::npos);
  // Trailing blanks stay, leading ones never do unless quoted.
  require(quoted || text.empty() || !isBlank(text.front()));
  require(text == referenceText(line));
  require(rangestudy::sameText(text, referenceText(line)));
  return 0;
}

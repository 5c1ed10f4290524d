/*
 * Reduces screens, both shown and expected, to rows of text trimmed by the same function, so that
 * trailing blanks cannot make two of them differ.
 */
#include "support/screen_snapshot.h"

#include <utility>

namespace rangestudy::testing {

std::string withoutTrailingBlanks(std::string line) {
  // For an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string rowText(const ScreenModel& screen, int row) {
  return withoutTrailingBlanks(std::string(screen.row(row)));
}

ScreenLines screenLines(const ScreenModel& screen) {
  ScreenLines lines;
  for (int row = 0; row < screenRows; ++row) lines.push_back(rowText(screen, row));
  return lines;
}

ScreenLines screenOf(ScreenLines lines) {
  lines.resize(screenRows);
  for (std::string& line : lines) line = withoutTrailingBlanks(std::move(line));
  return lines;
}

}  // namespace rangestudy::testing

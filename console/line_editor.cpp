#include "console/line_editor.h"

namespace rangestudy {

namespace {

// Removes the last character of the line and its echo on the screen.
void eraseLast(std::string& line, ScreenModel& screen) {
  if (line.empty()) return;
  line.pop_back();
  screen.eraseBack();
}

// Applies one key; true when it ends the line.
bool applyKey(const Key& key, std::string& line, ScreenModel& screen) {
  switch (key.kind) {
    case KeyKind::character:
      if (line.size() < maxAnswerLength) {
        line.push_back(key.character);
        screen.putChar(key.character);
      }
      return false;
    case KeyKind::backspace:
    case KeyKind::left:
      eraseLast(line, screen);
      return false;
    case KeyKind::escape:
      while (!line.empty()) eraseLast(line, screen);
      return false;
    case KeyKind::enter:
      return true;
  }
  return false;
}

}  // namespace

std::string readAnswerLine(ScreenModel& screen, Terminal& terminal) {
  std::string line;
  screen.setCursorVisible(true);
  // A key that leaves the line as it was (a character beyond the limit, Backspace on an
  // empty line) changed nothing on the screen either: no frame for it, so that a flood of
  // such keys costs no drawing.
  bool changed = true;
  for (;;) {
    if (changed) terminal.present(screen);
    const std::optional<Key> key = terminal.nextKey();
    if (!key) {
      screen.setCursorVisible(false);
      throw InputEnded{};
    }
    const std::size_t lengthBefore = line.size();  // every change adds or removes
    if (applyKey(*key, line, screen)) break;
    changed = line.size() != lengthBefore;
  }
  screen.setCursorVisible(false);
  return line;
}

}  // namespace rangestudy

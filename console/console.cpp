/*
 * Passes text to the screen model and tones to the beeper, and turns each edited answer line into
 * a text or a number through the answer conversions.
 */
#include "console/console.h"

#include "console/answer_conversion.h"
#include "console/line_editor.h"

namespace rangestudy {

Console::Console(Terminal& terminal, Beeper& beeper) : terminal_(terminal), beeper_(beeper) {}

void Console::clearScreen() { screen_.clear(); }

void Console::writeText(std::string_view text) { screen_.writeItem(text); }

void Console::endLine() { screen_.lineEnd(); }

void Console::beep() { beeper_.beep(); }

std::string Console::askLine(std::string_view prompt) {
  screen_.writeRun(prompt);
  screen_.writeRun("? ");
  std::string line = readAnswerLine(screen_, terminal_);
  screen_.lineEnd();
  return line;
}

std::string Console::askText(std::string_view prompt) { return takeTextAnswer(askLine(prompt)); }

double Console::askNumber(std::string_view prompt) { return parseNumberAnswer(askLine(prompt)); }

// The flag is set before the wait, so a later call does nothing even when this one ends in an
// exception. The last screen is presented before the terminal is restored.
void Console::closeConsole() {
  if (closed_) return;
  closed_ = true;
  beeper_.waitUntilQuiet();
  screen_.setCursorVisible(true);
  terminal_.present(screen_);
  terminal_.restore();
}

}  // namespace rangestudy

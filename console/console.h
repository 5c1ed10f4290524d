// Console: the screen, the keyboard and the beep of the study.
#pragma once

#include <string>
#include <string_view>

#include "console/beeper.h"
#include "console/line_editor.h"
#include "console/screen_model.h"
#include "console/terminal.h"

namespace rangestudy {

class Console {
 public:
  Console(Terminal& terminal, Beeper& beeper);

  void clearScreen();
  void writeText(std::string_view text);
  void endLine();
  void beep();
  // Both throw InputEnded (console/line_editor.h) when the keyboard ends first.
  std::string askText(std::string_view prompt);
  double askNumber(std::string_view prompt);
  // Lets the tones finish, shows the cursor where output stopped, gives the terminal back.
  void closeConsole();

  [[nodiscard]] const ScreenModel& screen() const { return screen_; }

 private:
  std::string askLine(std::string_view prompt);

  Terminal& terminal_;
  Beeper& beeper_;
  ScreenModel screen_;
  bool closed_ = false;
};

}  // namespace rangestudy

// Test doubles for the terminal and the beep: keys from a script, screens recorded.
#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "console/beeper.h"
#include "console/terminal.h"

namespace rangestudy::testing {

class ScriptedTerminal : public Terminal {
 public:
  // Printable characters become character keys; '\r' or '\n' Enter, '\b' Backspace,
  // '\x1b' Esc, '\x02' Left arrow.
  void type(std::string_view keys);
  void typeKey(Key key) { keys_.push_back(key); }

  void present(const ScreenModel& screen) override {
    ++presents;
    lastFrame = screen;
  }
  std::optional<Key> nextKey() override;
  void restore() override { ++restores; }

  int presents = 0;
  int restores = 0;
  ScreenModel lastFrame;  // a copy of the screen as last presented

 private:
  std::deque<Key> keys_;
};

class CountingBeeper : public Beeper {
 public:
  void beep() override { ++beeps; }
  void waitUntilQuiet() override { ++waits; }
  int beeps = 0;
  int waits = 0;
};

}  // namespace rangestudy::testing

// The short tone of the console: queued, played in the background.
#pragma once

namespace rangestudy {

class Beeper {
 public:
  virtual ~Beeper() = default;
  // Queue one tone and return; waits only while 32 tones are waiting to start.
  virtual void beep() = 0;
  // Return when every queued tone has sounded to its end.
  virtual void waitUntilQuiet() = 0;
};

}  // namespace rangestudy

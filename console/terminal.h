// What the console needs of a terminal: show the screen, deliver keys, give the
// terminal back. The real one lives in platform/posix_terminal.h; tests use a scripted one.
#pragma once

#include <optional>

#include "console/key.h"
#include "console/screen_model.h"

namespace rangestudy {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Bring the terminal up to date with the screen model. The model outlives the
  // terminal's use of it, so the terminal may keep the reference to redraw it.
  virtual void present(const ScreenModel& screen) = 0;
  // The next key that the line editor acts on; no value at the end of input.
  virtual std::optional<Key> nextKey() = 0;
  // End of the run: cursor shown where output stopped, terminal modes as found.
  virtual void restore() = 0;
};

}  // namespace rangestudy

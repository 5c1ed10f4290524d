// The beep where nobody hears it: standard output is a pipe or a file, and no tone device
// is there. A tone there is the BEL byte in the output and nothing more, so it takes no
// time: pacing it (a quarter second a tone) would only make a scripted run wait.
//
// System calls: none of its own; the tone output writes BEL.
#pragma once

#include "console/beeper.h"
#include "platform/platform_layer.h"
#include "platform/tone_output.h"

namespace rangestudy {

// `Beeper` whose tones start at once, each on the dialogue's thread as it is asked for,
// and are never waited for.
class UnheardTones : public Beeper {
 public:
  // `output` must outlive this.
  explicit UnheardTones(ToneOutput& output) : output_(output) {}

  void beep() override;
  void waitUntilQuiet() override {}

 private:
  ToneOutput& output_;
};

}  // namespace rangestudy

// System calls: none; see unheard_tones.h.
#include "platform/unheard_tones.h"

#include "console/tone_queue.h"

namespace rangestudy {

void UnheardTones::beep() {
  output_.startTone(std::chrono::round<std::chrono::milliseconds>(ToneQueue::tickStart(toneTicks)));
}

}  // namespace rangestudy

// System calls: isatty, ioctl(KDMKTONE), write (BEL); see tone_output.h.
#include "platform/tone_output.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rangestudy {

namespace {
// KDMKTONE takes the length in the upper 16 bits.
constexpr long longestToneMs = 0xffff;
}  // namespace

TerminalToneOutput::TerminalToneOutput(int terminalFd)
    : fd_(terminalFd), speaker_(isatty(terminalFd) == 1) {}

void TerminalToneOutput::startTone(std::chrono::milliseconds length) {
  if (speaker_ && sounded(length)) return;
  speaker_ = false;  // not a console we may sound: the bell from now on
  ringBell();
}

// The console speaker: the kernel ends the tone by itself after `length`.
bool TerminalToneOutput::sounded(std::chrono::milliseconds length) {
  const long ms = std::clamp<long>(static_cast<long>(length.count()), 1, longestToneMs);
  const unsigned long argument = (static_cast<unsigned long>(ms) << 16) | toneDivisor;
  return ioctl(fd_, KDMKTONE, argument) == 0;
}

void TerminalToneOutput::ringBell() {
  const char bell = '\a';
  while (write(fd_, &bell, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace rangestudy

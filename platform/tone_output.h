// What sounds a tone: the console speaker where there is one, the terminal bell elsewhere.
//
// System calls: isatty; ioctl(fd, KDMKTONE, (milliseconds << 16) | 1492), a tone of about
// 800 Hz (the 1,193,180 Hz timer clock divided by 1492) for that long, on a Linux virtual
// console; write of BEL (7) to the terminal where that ioctl fails (EPERM, ENOTTY,
// EINVAL) or the output is no terminal.
#pragma once

#include <chrono>

#include "platform/platform_layer.h"

namespace rangestudy {

inline constexpr int toneDivisor = 1492;

// Starts one tone of the given length and returns at once.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  virtual void startTone(std::chrono::milliseconds length) = 0;
};

// The console speaker through KDMKTONE; after its first refusal, BEL for every tone.
class TerminalToneOutput : public ToneOutput {
 public:
  // `terminalFd` stays owned by the caller and open while this lives.
  explicit TerminalToneOutput(int terminalFd);

  void startTone(std::chrono::milliseconds length) override;

 private:
  bool sounded(std::chrono::milliseconds length);
  void ringBell();

  int fd_;
  bool speaker_;
};

}  // namespace rangestudy

// Keeps SIGPIPE from ending the process while this thread writes to a pipe or a socket
// whose reader may have gone: the write then fails with EPIPE instead.
//
// System calls: pthread_sigmask, sigpending, sigtimedwait.
#pragma once

#include <signal.h>

#include "platform/platform_layer.h"

namespace rangestudy {

// For its lifetime SIGPIPE is blocked in this thread; at its end a SIGPIPE raised
// meanwhile is taken back out of the pending set (one already pending before is left
// alone) and the thread's signal mask is restored.
class SigpipeGuard {
 public:
  SigpipeGuard();
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t pipeSignal_{};
  sigset_t previousMask_{};
  bool alreadyPending_ = false;
};

}  // namespace rangestudy

// System calls: pthread_sigmask, sigpending, sigtimedwait; see sigpipe_guard.h.
#include "platform/sigpipe_guard.h"

#include <pthread.h>

#include <cerrno>

namespace rangestudy {

SigpipeGuard::SigpipeGuard() {
  sigemptyset(&pipeSignal_);
  sigaddset(&pipeSignal_, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previousMask_);
  sigset_t pending;
  sigpending(&pending);
  alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
}

SigpipeGuard::~SigpipeGuard() {
  // The calls below may change errno, and the caller may still need the failed write's EPIPE.
  const int savedErrno = errno;
  if (!alreadyPending_) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1) {
      // Zero timeout: if the signal is gone by now, the call fails with EAGAIN instead of waiting.
      const timespec noWait{};
      while (sigtimedwait(&pipeSignal_, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
  }
  // Only after the take: unblocking a pending SIGPIPE would deliver it.
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  errno = savedErrno;
}

}  // namespace rangestudy

// Every signal blocked for this thread for a scope, the mask before it back at its end,
// also when the scope is left by an exception. A thread inherits the mask in force when
// it is created: threads started in the scope never run a handler.
//
// System calls: pthread_sigmask.
#pragma once

#include <pthread.h>
#include <signal.h>

#include "platform/platform_layer.h"

namespace rangestudy {

class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace rangestudy

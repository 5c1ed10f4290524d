// The beep: a tone queue played in the background by a timer thread.
//
// System calls: pthread_sigmask (the timer thread blocks every signal, so that the
// terminal's signal handlers run on the dialogue's thread); the steady clock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "console/beeper.h"
#include "console/tone_queue.h"
#include "platform/platform_layer.h"
#include "platform/tone_output.h"

namespace rangestudy {

// `Beeper` on the steady clock: `beep` queues and returns (waiting only while 32 tones
// wait), the timer thread starts each tone on time, `waitUntilQuiet` returns when the
// last one has sounded its full length. Safe to call from any thread.
class TonePlayer : public Beeper {
 public:
  // `output` must outlive the player.
  explicit TonePlayer(ToneOutput& output);
  // Stops the timer and joins it; a tone already started on the speaker runs out by itself.
  ~TonePlayer() override;
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  void beep() override;
  void waitUntilQuiet() override;

 private:
  using Clock = std::chrono::steady_clock;

  [[nodiscard]] ToneQueue::Time now() const;
  void runTimer();

  ToneOutput& output_;
  const Clock::time_point origin_;
  std::mutex mutex_;
  std::condition_variable changed_;
  ToneQueue queue_;
  bool stopping_ = false;
  std::thread timer_;
};

}  // namespace rangestudy

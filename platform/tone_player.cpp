// System calls: pthread_sigmask; see tone_player.h.
#include "platform/tone_player.h"

#include <optional>

#include "platform/all_signals_blocked.h"

namespace rangestudy {

TonePlayer::TonePlayer(ToneOutput& output) : output_(output), origin_(Clock::now()) {
  const AllSignalsBlocked blocked;  // for the timer from its first instruction
  timer_ = std::thread([this] { runTimer(); });
}

TonePlayer::~TonePlayer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  timer_.join();
}

ToneQueue::Time TonePlayer::now() const {
  return std::chrono::duration_cast<ToneQueue::Time>(Clock::now() - origin_);
}

void TonePlayer::beep() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.request(now()); });
  lock.unlock();
  changed_.notify_all();  // the timer may have been idle
}

void TonePlayer::waitUntilQuiet() {
  std::unique_lock lock(mutex_);
  while (!queue_.isQuiet(now())) {
    const Clock::time_point end = origin_ + queue_.quietTime();
    if (Clock::now() < end) {
      changed_.wait_until(lock, end);
    } else {
      changed_.wait(lock);  // the timer has yet to take the last tone; it tells us
    }
  }
}

// Starts each tone when it is due and sleeps until the next one is.
void TonePlayer::runTimer() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const int waitingBefore = queue_.waiting();
    const std::optional<ToneQueue::Time> left = queue_.startDueTones(now());
    if (queue_.waiting() != waitingBefore) {
      lock.unlock();
      if (left) output_.startTone(std::chrono::round<std::chrono::milliseconds>(*left));
      changed_.notify_all();  // room for a waiting beep; progress for waitUntilQuiet
      lock.lock();
      continue;
    }
    if (auto next = queue_.nextStartTime()) {
      changed_.wait_until(lock, origin_ + *next);
    } else {
      changed_.wait(lock);
    }
  }
}

}  // namespace rangestudy

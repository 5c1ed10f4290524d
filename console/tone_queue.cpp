#include "console/tone_queue.h"

#include <algorithm>

namespace rangestudy {

namespace {

// One tick is 2048 / 1,193,180 s = 512 / 298,295 s: ticks = ns * 298,295 / 512e9.
constexpr std::int64_t tickNumerator = timerClockHz / 4;                          // 298,295
constexpr std::int64_t tickDenominator = timerClocksPerTick / 4 * 1'000'000'000;  // 512e9

}  // namespace

std::int64_t ToneQueue::tickAt(Time time) {
  // Split so that no product leaves 64 bits: the remainder times the numerator is
  // below 512e9 * 298,295, about 1.5e17.
  const std::int64_t ns = std::max<std::int64_t>(time.count(), 0);
  return ns / tickDenominator * tickNumerator +
         ns % tickDenominator * tickNumerator / tickDenominator;
}

ToneQueue::Time ToneQueue::tickStart(std::int64_t tick) {
  // The first whole nanosecond at or after the tick's boundary.
  const std::int64_t whole = tick / tickNumerator * tickDenominator;
  const std::int64_t rest = tick % tickNumerator * tickDenominator;
  return Time(whole + (rest + tickNumerator - 1) / tickNumerator);
}

bool ToneQueue::request(Time now) {
  if (!hasRoom()) return false;
  const std::int64_t tick = tickAt(now);
  // A tone still sounds or waits until lastEnd_: follow it without a gap.
  const std::int64_t start = lastEnd_ > tick ? lastEnd_ : tick + 1;
  if (waiting_ == 0) nextStart_ = start;
  ++waiting_;
  lastEnd_ = start + toneTicks;
  return true;
}

std::optional<ToneQueue::Time> ToneQueue::startDueTones(Time now) {
  const std::int64_t tick = tickAt(now);
  bool started = false;
  while (waiting_ > 0 && nextStart_ <= tick) {
    --waiting_;
    currentEnd_ = nextStart_ + toneTicks;
    nextStart_ = currentEnd_;
    started = true;
  }
  if (!started || currentEnd_ <= tick) return std::nullopt;  // over before it was taken
  return tickStart(currentEnd_) - now;
}

std::optional<ToneQueue::Time> ToneQueue::nextStartTime() const {
  if (waiting_ == 0) return std::nullopt;
  return tickStart(nextStart_);
}

ToneQueue::Time ToneQueue::quietTime() const { return tickStart(lastEnd_); }

bool ToneQueue::isQuiet(Time now) const { return waiting_ == 0 && tickAt(now) >= lastEnd_; }

}  // namespace rangestudy

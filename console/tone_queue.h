// The pending-tone queue of the beep, as a pure state machine on the caller's clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace rangestudy {

// At most this many tones wait to start; a further beep waits for room.
inline constexpr int maxPendingTones = 32;
// The timer that paces the tones: the PC timer clock of 1,193,180 Hz divided by 2048,
// so one tick lasts 2048 / 1,193,180 s (about 1.716 ms).
inline constexpr std::int64_t timerClockHz = 1'193'180;
inline constexpr std::int64_t timerClocksPerTick = 2048;
// One tone lasts 144 ticks (about 247 ms) and is followed by no pause.
inline constexpr std::int64_t toneTicks = 144;

// Tones requested and played back to back. Times are durations since the queue's
// origin on whatever clock the caller uses; the queue itself never reads a clock.
// A tone requested while others sound or wait starts right when the last of them ends;
// one requested in silence starts at the next tick boundary.
class ToneQueue {
 public:
  using Time = std::chrono::nanoseconds;

  // Adds a tone requested at `now`; false, and nothing added, while 32 are waiting.
  bool request(Time now);
  // Takes the tones whose start has come by `now`. When one has, gives how much of the
  // newest one is left to sound (the caller starts the output for that long).
  std::optional<Time> startDueTones(Time now);
  // When the next waiting tone is due to start; none when no tone waits.
  [[nodiscard]] std::optional<Time> nextStartTime() const;
  // When the last requested tone ends.
  [[nodiscard]] Time quietTime() const;
  // No tone waits and the last one has ended by `now`.
  [[nodiscard]] bool isQuiet(Time now) const;
  [[nodiscard]] bool hasRoom() const { return waiting_ < maxPendingTones; }
  [[nodiscard]] int waiting() const { return waiting_; }

  // The tick in progress at `time`, and the first moment of a tick.
  [[nodiscard]] static std::int64_t tickAt(Time time);
  [[nodiscard]] static Time tickStart(std::int64_t tick);

 private:
  int waiting_ = 0;              // requested, not yet taken by `startDueTones`
  std::int64_t nextStart_ = 0;   // tick at which the first waiting tone starts
  std::int64_t lastEnd_ = 0;     // tick at which the last requested tone ends
  std::int64_t currentEnd_ = 0;  // tick at which the tone taken last ends
};

}  // namespace rangestudy

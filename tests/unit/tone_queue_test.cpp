#include "console/tone_queue.h"

#include <gtest/gtest.h>

#include <chrono>

namespace rangestudy {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Time = ToneQueue::Time;

Time tick(std::int64_t n) { return ToneQueue::tickStart(n); }

TEST(ToneTicks, TickAndToneLengths) {
  // 2048 / 1,193,180 s = 1716.42 us; 144 of them = 247.165 ms.
  EXPECT_EQ(tick(1), nanoseconds(1'716'422));
  EXPECT_EQ(std::chrono::round<microseconds>(tick(toneTicks)), microseconds(247'165));
  // 1,193,180 / 2048 ticks a second: exactly 298,295 ticks in 512 s.
  EXPECT_EQ(tick(298'295), std::chrono::seconds(512));
  EXPECT_EQ(ToneQueue::tickAt(std::chrono::seconds(512)), 298'295);
  EXPECT_EQ(ToneQueue::tickAt(std::chrono::seconds(512) - nanoseconds(1)), 298'294);
}

TEST(ToneTicks, ConversionsAgreeAtEveryBoundaryFarFromTheOrigin) {
  // A steady clock may be months past its origin: no overflow, no drift.
  const std::int64_t far = std::int64_t{1} << 40;
  for (std::int64_t n = far; n < far + 2000; ++n) {
    ASSERT_EQ(ToneQueue::tickAt(tick(n)), n);
    ASSERT_EQ(ToneQueue::tickAt(tick(n) - nanoseconds(1)), n - 1);
  }
}

TEST(ToneQueue, ToneInSilenceStartsAtTheNextTickBoundary) {
  ToneQueue queue;
  const Time requested = tick(10) + microseconds(300);
  ASSERT_TRUE(queue.request(requested));
  EXPECT_EQ(queue.nextStartTime(), tick(11));
  EXPECT_EQ(queue.startDueTones(tick(11) - nanoseconds(1)), std::nullopt);
  EXPECT_EQ(queue.startDueTones(tick(11)), tick(11 + toneTicks) - tick(11));
  EXPECT_EQ(queue.nextStartTime(), std::nullopt);
  EXPECT_FALSE(queue.isQuiet(tick(11 + toneTicks) - nanoseconds(1)));
  EXPECT_TRUE(queue.isQuiet(tick(11 + toneTicks)));
  // A request exactly on a boundary waits for the next one.
  ASSERT_TRUE(queue.request(tick(500)));
  EXPECT_EQ(queue.nextStartTime(), tick(501));
}

TEST(ToneQueue, ToneRequestedWhileOneSoundsFollowsWithoutAGap) {
  ToneQueue queue;
  ASSERT_TRUE(queue.request(Time(0)));
  ASSERT_TRUE(queue.startDueTones(tick(1)));
  ASSERT_TRUE(queue.request(tick(100)));
  ASSERT_TRUE(queue.request(tick(120)));
  EXPECT_EQ(queue.nextStartTime(), tick(1 + toneTicks));
  EXPECT_EQ(queue.quietTime(), tick(1 + 3 * toneTicks));
  EXPECT_EQ(queue.startDueTones(tick(1 + toneTicks)),
            tick(1 + 2 * toneTicks) - tick(1 + toneTicks));
  EXPECT_EQ(queue.nextStartTime(), tick(1 + 2 * toneTicks));
}

TEST(ToneQueue, ToneAfterSilenceDoesNotJoinTheEarlierOnes) {
  ToneQueue queue;
  ASSERT_TRUE(queue.request(Time(0)));
  ASSERT_TRUE(queue.startDueTones(tick(1)));
  const Time later = tick(1 + toneTicks + 50) + microseconds(1);
  ASSERT_TRUE(queue.isQuiet(later));
  ASSERT_TRUE(queue.request(later));
  EXPECT_EQ(queue.nextStartTime(), tick(1 + toneTicks + 51));
}

TEST(ToneQueue, ThirtyTwoWaitingLeaveNoRoomUntilOneStarts) {
  ToneQueue queue;
  for (int i = 0; i < maxPendingTones; ++i) ASSERT_TRUE(queue.request(Time(0)));
  EXPECT_FALSE(queue.hasRoom());
  EXPECT_FALSE(queue.request(Time(0)));
  EXPECT_EQ(queue.waiting(), maxPendingTones);
  ASSERT_TRUE(queue.startDueTones(tick(1)));
  EXPECT_TRUE(queue.hasRoom());
  ASSERT_TRUE(queue.request(tick(2)));
  // The 33rd follows the 32nd without a gap.
  EXPECT_EQ(queue.quietTime(), tick(1 + 33 * toneTicks));
}

TEST(ToneQueue, LateTimerTakesEveryDueToneAndKeepsTheSchedule) {
  ToneQueue queue;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.request(Time(0)));
  // Taken only during the second tone: the first is over, the second has this much left.
  const Time late = tick(1 + toneTicks + 10);
  EXPECT_EQ(queue.startDueTones(late), tick(1 + 2 * toneTicks) - late);
  EXPECT_EQ(queue.waiting(), 1);
  EXPECT_EQ(queue.nextStartTime(), tick(1 + 2 * toneTicks));
  // Taken after everything ended: nothing left to sound, but the queue is empty.
  EXPECT_EQ(queue.startDueTones(tick(10'000)), std::nullopt);
  EXPECT_EQ(queue.waiting(), 0);
  EXPECT_TRUE(queue.isQuiet(tick(10'000)));
}

TEST(ToneQueue, QuietOnlyOnceEveryToneIsTakenAndOver) {
  ToneQueue queue;
  EXPECT_TRUE(queue.isQuiet(Time(0)));
  ASSERT_TRUE(queue.request(Time(0)));
  // Its end has passed, but the timer never took it.
  EXPECT_FALSE(queue.isQuiet(tick(1000)));
  queue.startDueTones(tick(1000));
  EXPECT_TRUE(queue.isQuiet(tick(1000)));
}

}  // namespace
}  // namespace rangestudy

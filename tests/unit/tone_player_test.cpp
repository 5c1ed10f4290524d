#include "platform/tone_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "console/tone_queue.h"
#include "platform/tone_output.h"

namespace rangestudy {
namespace {

using Clock = std::chrono::steady_clock;

// Records when each tone was started and for how long.
class RecordingOutput : public ToneOutput {
 public:
  void startTone(std::chrono::milliseconds length) override {
    std::lock_guard lock(mutex);
    starts.push_back(Clock::now());
    lengths.push_back(length);
  }
  std::mutex mutex;
  std::vector<Clock::time_point> starts;
  std::vector<std::chrono::milliseconds> lengths;
};

const auto toneLength = ToneQueue::tickStart(toneTicks);

// On a real thread and clock only the order and the count of the tones are certain; when
// each one starts, and that one follows the other without a gap, is the tone queue's to
// decide and is proven there on a clock of the test's own.
TEST(TonePlayer, StartsEveryToneInOrderAndTheWaitOutlastsThem) {
  RecordingOutput output;
  TonePlayer player(output);
  const auto before = Clock::now();
  player.beep();
  player.beep();
  player.waitUntilQuiet();
  const auto after = Clock::now();
  std::lock_guard lock(output.mutex);
  ASSERT_EQ(output.starts.size(), 2u);
  EXPECT_LE(before, output.starts[0]);
  EXPECT_LE(output.starts[0], output.starts[1]);
  EXPECT_LE(output.starts[1], after);
  // However late the timer, the wait ends only once both tones have had their time.
  EXPECT_GE(after - before, 2 * toneLength);
  // Each tone is given at most its whole length of 247 ms: less when the timer is late.
  for (const auto length : output.lengths) {
    EXPECT_LE(length, std::chrono::milliseconds(247));
    EXPECT_GT(length, std::chrono::milliseconds(0));
  }
}

TEST(TonePlayer, DestroyingItWithTonesQueuedDoesNotWaitForThem) {
  RecordingOutput output;
  {
    TonePlayer player(output);
    for (int i = 0; i < 10; ++i) player.beep();
  }
  // Ten tones take two and a half seconds; the player is gone long before.
  std::lock_guard lock(output.mutex);
  EXPECT_LT(output.starts.size(), 10u);
}

TEST(TerminalToneOutput, RingsTheBellWhereThereIsNoConsoleSpeaker) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  TerminalToneOutput onPty(slave);
  onPty.startTone(std::chrono::milliseconds(247));
  char byte = 0;
  ASSERT_EQ(read(master, &byte, 1), 1);
  EXPECT_EQ(byte, '\a');
  close(master);
  close(slave);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalToneOutput onPipe(fds[1]);
  onPipe.startTone(std::chrono::milliseconds(247));
  ASSERT_EQ(read(fds[0], &byte, 1), 1);
  EXPECT_EQ(byte, '\a');
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace rangestudy

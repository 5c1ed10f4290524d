/*
 * Runs small pieces of work through OrderedWorkers and checks that results come back in the order
 * of submission, that the pieces waiting stay bounded, and what happens on an exception or an
 * early end. SlowSquare is the work and counts where and how densely it ran; runPieces() submits
 * the pieces, collects the results and notes the largest backlog.
 */
#include "platform/ordered_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rangestudy {
namespace {

using namespace std::chrono_literals;

// Squares its piece after a pause that varies from piece to piece, so that later pieces
// often finish first; notes the thread and how many pieces ran at once.
struct SlowSquare {
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};
  std::atomic<int> onCaller{0};
  // Set when the object is made, so a SlowSquare must be created on the thread that submits the
  // pieces.
  std::thread::id caller = std::this_thread::get_id();

  long operator()(int& piece) {
    const int now = ++running;
    int most = mostAtOnce.load();
    // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends once now
    // is stored or another thread has stored at least as much.
    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
    }
    if (std::this_thread::get_id() == caller) ++onCaller;
    // Pieces 1, 2 and 3 pause for 419, 338 and 257 microseconds, so when they start together the
    // last one finishes first.
    std::this_thread::sleep_for(std::chrono::microseconds((piece * 7919) % 500));
    --running;
    return static_cast<long>(piece) * piece;
  }
};

struct Outcome {
  std::vector<long> results;
  std::size_t mostWaiting = 0;  // submitted and not handed back, at the most
};

Outcome runPieces(unsigned threads, int pieces, SlowSquare& square) {
  Outcome run;
  int submitted = 0;
  auto take = [&](long result) { run.results.push_back(result); };
  // The work refers to the caller's square, so the counts can be read there afterwards; its
  // atomics make it impossible to copy.
  OrderedWorkers<int, long> workers(threads, [&](int& piece) { return square(piece); });
  for (int piece = 0; piece < pieces; ++piece) {
    workers.submit(piece, take);
    ++submitted;
    // results is read without a lock, which relies on take running inside submit() and finish() on
    // this thread.
    run.mostWaiting = std::max(run.mostWaiting, submitted - run.results.size());
  }
  // Results that submit() has not handed back reach the outcome only here.
  workers.finish(take);
  return run;
}

TEST(OrderedWorkers, HandsBackEveryResultInTheOrderOfItsPiece) {
  for (const unsigned threads : {1U, 2U, 4U, 15U}) {
    for (const int pieces : {0, 1, 3, 200}) {
      SlowSquare square;
      const Outcome run = runPieces(threads, pieces, square);
      ASSERT_EQ(run.results.size(), static_cast<std::size_t>(pieces)) << threads << " threads";
      for (int piece = 0; piece < pieces; ++piece) {
        EXPECT_EQ(run.results[static_cast<std::size_t>(piece)], static_cast<long>(piece) * piece);
      }
    }
  }
}

TEST(OrderedWorkers, KeepsAtMostFourPiecesAThreadWaiting) {
  for (const unsigned threads : {2U, 4U, 8U}) {
    SlowSquare square;
    const Outcome run = runPieces(threads, 300, square);
    EXPECT_LE(run.mostWaiting, 4 * threads);
    EXPECT_LE(square.mostAtOnce.load(), static_cast<int>(threads));
    // The pauses make pieces overlap; without them one thread might do all the work.
    EXPECT_GT(square.mostAtOnce.load(), 1) << "the work was shared out";
  }
}

TEST(OrderedWorkers, OneThreadOrOnePieceRunsOnTheCallersThread) {
  SlowSquare oneThread;
  runPieces(1, 50, oneThread);
  EXPECT_EQ(oneThread.onCaller.load(), 50);
  SlowSquare onePiece;
  runPieces(8, 1, onePiece);
  EXPECT_EQ(onePiece.onCaller.load(), 1) << "no worker starts for a single piece";
}

TEST(OrderedWorkers, WorkThatThrowsRethrowsInItsPlace) {
  for (const unsigned threads : {1U, 4U}) {
    std::vector<int> taken;
    OrderedWorkers<int, int> workers(threads, [](int& piece) {
      if (piece == 5) throw std::runtime_error("piece 5");
      return piece;
    });
    auto take = [&](int result) { taken.push_back(result); };
    // The exception may come out of submit() or finish(), depending on when piece 5 is handed
    // back, so both calls stand inside.
    EXPECT_THROW(
        {
          for (int piece = 0; piece < 40; ++piece) workers.submit(piece, take);
          workers.finish(take);
        },
        std::runtime_error);
    // Results before the failed piece are still handed over, and none after it, even if another
    // thread has already computed them.
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4})) << threads << " threads";
  }
}

TEST(OrderedWorkers, EndsWithPiecesNotHandedBack) {
  // Declared outside the block because the workers count in it until they are joined.
  std::atomic<int> done{0};
  {
    OrderedWorkers<int, int> workers(4, [&](int& piece) {
      std::this_thread::sleep_for(1ms);
      ++done;
      return piece;
    });
    for (int piece = 0; piece < 6; ++piece) workers.submit(piece, [](int) {});
  }
  // Once it is gone, no work of it runs any more (its workers joined).
  const int whenGone = done.load();
  // Far longer than the 1 ms of a piece, so a worker still running would change the count.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(done.load(), whenGone);
}

}  // namespace
}  // namespace rangestudy

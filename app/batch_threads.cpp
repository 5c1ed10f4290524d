/*
 * Runs computeBatchBlock on worker threads behind the BatchBlockWork interface; finished blocks
 * reach the caller's take from submit as well as finish.
 */
#include "app/batch_threads.h"

#include <utility>

#include "platform/ordered_workers.h"

namespace rangestudy {

namespace {

class ThreadedBlockWork final : public BatchBlockWork {
 public:
  explicit ThreadedBlockWork(unsigned threads)
      : workers_(threads, [](BatchBlock& block) {
          // Computed in place; block is a reference, so a plain return would copy it.
          computeBatchBlock(block);
          return std::move(block);
        }) {}

  void submit(BatchBlock block, const Take& take) override {
    // The lambda borrows take, so it must not be called after submit returns.
    workers_.submit(std::move(block), [&](BatchBlock done) { take(done); });
  }
  void finish(const Take& take) override {
    workers_.finish([&](BatchBlock done) { take(done); });
  }

 private:
  OrderedWorkers<BatchBlock, BatchBlock> workers_;
};

}  // namespace

std::unique_ptr<BatchBlockWork> threadedBlockWork(unsigned threads) {
  return std::make_unique<ThreadedBlockWork>(threads);
}

}  // namespace rangestudy

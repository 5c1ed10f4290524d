// Work shared out to threads, the results taken back in the order the work came.
//
// System calls: pthread_sigmask (each worker blocks every signal, so that the program's
// handlers run on the thread that submits); the threads of the standard library.
//
// The caller submits pieces of work one after another and is handed the results in the
// same order. At most four times as many pieces as threads are submitted and not yet
// handed back: `submit` first hands back (and waits for) the oldest, so neither a slow
// taker of the results nor a fast source of work makes memory grow, and a piece slower
// than the others keeps no worker idle for long. With one thread the work runs inside
// `submit`, on the caller's thread, and no thread is ever started; with more, the workers
// start at the second piece, so a run with a single piece of work starts none.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/all_signals_blocked.h"
#include "platform/platform_layer.h"

namespace rangestudy {

template <class Input, class Output>
class OrderedWorkers {
 public:
  using Work = std::function<Output(Input&)>;

  // `threads` of at least 1; `work` may run on any of them, for several pieces at once.
  OrderedWorkers(unsigned threads, Work work)
      : threads_(threads < 1 ? 1 : threads),
        window_(4 * std::size_t{threads_}),
        work_(std::move(work)) {}
  // Waits for the pieces in progress, drops what was not taken, joins the workers.
  ~OrderedWorkers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;

  // Hands in the next piece. While `window` pieces wait to be taken, first passes the
  // oldest result to `take`, waiting for it; afterwards passes every result already done,
  // in order. Called from one thread only, as is `finish`.
  template <class Take>
  void submit(Input input, Take&& take) {
    while (pending() >= window_) take(next());
    add(std::move(input));
    while (std::optional<Output> output = tryNext()) take(std::move(*output));
  }

  // Passes every result not yet taken to `take`, in order, waiting for each.
  template <class Take>
  void finish(Take&& take) {
    while (pending() > 0) take(next());
  }

 private:
  [[nodiscard]] std::size_t pending() const {
    std::lock_guard lock(mutex_);
    return pieces_.size();
  }

  void add(Input input) {
    if (threads_ == 1) {
      pieces_.push_back(Piece{std::move(input), State::waiting, std::nullopt, nullptr});
      run(pieces_.back());  // no other thread: the piece is the caller's
      return;
    }
    {
      std::lock_guard lock(mutex_);
      pieces_.push_back(Piece{std::move(input), State::waiting, std::nullopt, nullptr});
      if (pieces_.size() > 1 || taken_ > 0) startWorkers();
    }
    workReady_.notify_one();
  }

  // The oldest result, once it is done; with no worker started yet, done here.
  Output next() {
    std::unique_lock lock(mutex_);
    if (workers_.empty() && pieces_.front().state == State::waiting) {
      lock.unlock();
      run(pieces_.front());
      lock.lock();
    }
    pieceDone_.wait(lock, [this] { return pieces_.front().state == State::done; });
    return takeFront(lock);
  }

  // The oldest result if it is done already.
  std::optional<Output> tryNext() {
    std::unique_lock lock(mutex_);
    if (pieces_.empty() || pieces_.front().state != State::done) return std::nullopt;
    return takeFront(lock);
  }

  // A piece whose work threw rethrows here, in its place.
  Output takeFront(std::unique_lock<std::mutex>& lock) {
    Piece piece = std::move(pieces_.front());
    pieces_.pop_front();
    ++taken_;
    lock.unlock();
    if (piece.failure) std::rethrow_exception(piece.failure);
    return std::move(*piece.output);
  }

  enum class State { waiting, working, done };
  struct Piece {
    Input input;
    State state = State::waiting;
    std::optional<Output> output;
    std::exception_ptr failure;
  };

  // Runs the work of a piece that no other thread holds; its fields are the caller's
  // until its state says done.
  void run(Piece& piece) {
    try {
      piece.output.emplace(work_(piece.input));
    } catch (...) {
      piece.failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    piece.state = State::done;
  }

  // Called with the lock held.
  // A thread inherits the mask in force when it is created: every signal is blocked for
  // the workers from their first instruction.
  void startWorkers() {
    if (!workers_.empty()) return;
    const AllSignalsBlocked blocked;
    for (unsigned i = 0; i < threads_; ++i) workers_.emplace_back([this] { serve(); });
  }

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      Piece* piece = nullptr;
      workReady_.wait(lock, [&] { return stopping_ || (piece = firstWaiting()) != nullptr; });
      if (piece == nullptr) return;
      piece->state = State::working;
      lock.unlock();
      run(*piece);  // a deque keeps the places of its other elements when it grows
      pieceDone_.notify_all();
      lock.lock();
    }
  }

  Piece* firstWaiting() {
    for (Piece& piece : pieces_) {
      if (piece.state == State::waiting) return &piece;
    }
    return nullptr;
  }

  const unsigned threads_;
  const std::size_t window_;
  const Work work_;
  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable pieceDone_;
  std::deque<Piece> pieces_;  // submitted, not taken, oldest first
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace rangestudy

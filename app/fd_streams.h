// Stream buffers on file descriptors, for the batch front end: read(2) and write(2)
// with their own buffer, a call interrupted by a signal retried, a failure reported.
#pragma once

#include <array>
#include <streambuf>

namespace rangestudy {

// Reads as much as the descriptor has at each call, so that rows from a pipe are taken as
// they come. A read that fails throws std::system_error (a stream that reads through it
// turns it into badbit). A read interrupted by a signal is retried, unless stopRequested
// (when given) says to stop: the input then ends there.
class FdInputBuffer : public std::streambuf {
 public:
  explicit FdInputBuffer(int fd, bool (*stopRequested)() = nullptr)
      : fd_(fd), stopRequested_(stopRequested) {}

 protected:
  int_type underflow() override;

 private:
  int fd_;
  bool (*stopRequested_)();
  std::array<char, 64 * 1024> buffer_{};
};

// Writes in blocks of its buffer's size; a write that fails makes the stream bad.
class FdOutputBuffer : public std::streambuf {
 public:
  explicit FdOutputBuffer(int fd);
  ~FdOutputBuffer() override;
  FdOutputBuffer(const FdOutputBuffer&) = delete;
  FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool flushBuffer();

  int fd_;
  std::array<char, 64 * 1024> buffer_{};
};

}  // namespace rangestudy

// Stream buffers on file descriptors, for the batch front end: read(2) and write(2)
// with their own buffer, a call interrupted by a signal retried, a failure reported.
//
// System calls: read, poll, write.
#pragma once

#include <array>
#include <streambuf>

#include "platform/platform_layer.h"

namespace rangestudy {

// Reads as much as the descriptor has at each call, so that rows from a pipe are taken as
// they come. A read that fails throws std::system_error (the CSV reader reports it as a
// read failure). Given a wake descriptor (the read end of a signal handler's self-pipe),
// it waits in poll on both, and once the wake descriptor is readable the input ends
// there: a signal can never be lost between a test and the read that waits.
class FdInputBuffer : public std::streambuf {
 public:
  explicit FdInputBuffer(int fd, int wakeFd = -1) : fd_(fd), wakeFd_(wakeFd) {}

 protected:
  int_type underflow() override;

 private:
  // False when the wake descriptor became readable first.
  bool waitForInput();

  int fd_;
  int wakeFd_;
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

/*
 * Moves bytes between descriptors and streams through fixed arrays. An exhausted get area leads to
 * an optional poll and then a read that refills it; a full put area, a sync or destruction hands
 * the pending bytes to writeAll. Input failures throw, while output failures come back as eof or
 * -1.
 */
#include "platform/fd_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/write_all.h"

namespace rangestudy {

bool FdInputBuffer::waitForInput() {
  if (wakeFd_ < 0) return true;
  std::array<pollfd, 2> waits{{{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
  for (;;) {
    const int ready = ::poll(waits.data(), waits.size(), -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throw std::system_error(errno, std::generic_category(), "poll");
    // Tested before the input: when both descriptors are ready, the wake wins and the input stays
    // unread.
    if (waits[1].revents != 0) return false;
    if (waits[0].revents != 0) return true;  // input, its end or its error
  }
}

FdInputBuffer::int_type FdInputBuffer::underflow() {
  if (!waitForInput()) return traits_type::eof();
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  // The reader catches this and reports a read failure.
  if (got < 0) throw std::system_error(errno, std::generic_category(), "read");
  if (got == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  // Converts through unsigned char, so a byte 0xFF gives 255 and is not taken for eof, -1.
  return traits_type::to_int_type(buffer_[0]);
}

FdOutputBuffer::FdOutputBuffer(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutputBuffer::~FdOutputBuffer() { flushBuffer(); }

bool FdOutputBuffer::flushBuffer() {
  if (!writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()))) return false;
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
  if (!flushBuffer()) return traits_type::eof();
  // With eof there is no character to store: the flush was the whole job, and not_eof turns c into
  // a value that means success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int FdOutputBuffer::sync() { return flushBuffer() ? 0 : -1; }

}  // namespace rangestudy

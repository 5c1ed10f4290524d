/*
 * Moves bytes between file descriptors and standard streams through one 64 KiB array per buffer.
 * The stream calls underflow when the bytes read are used up; output gathers in the array until
 * overflow, sync or the destructor sends it on through flushBuffer.
 */
#include "app/fd_streams.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/write_all.h"

namespace rangestudy {

FdInputBuffer::int_type FdInputBuffer::underflow() {
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  // The stream that reads catches this and turns it into badbit.
  if (got < 0) throw std::system_error(errno, std::generic_category(), "read");
  if (got == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(buffer_[0]);
}

FdOutputBuffer::FdOutputBuffer(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutputBuffer::~FdOutputBuffer() { flushBuffer(); }

bool FdOutputBuffer::flushBuffer() {
  // On failure the put area stays as it was, so the bytes count as still pending.
  if (!writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()))) return false;
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
  if (!flushBuffer()) return traits_type::eof();
  // An eof argument asks for a flush alone; not_eof turns it into a value that means success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int FdOutputBuffer::sync() { return flushBuffer() ? 0 : -1; }

}  // namespace rangestudy

/*
 * Repeats write until the whole length has gone out, moving past each part taken.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace rangestudy {

bool writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, since retrying it could loop forever.
    if (written <= 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace rangestudy

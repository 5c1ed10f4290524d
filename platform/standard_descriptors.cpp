// System calls: fcntl, open; see standard_descriptors.h.
#include "platform/standard_descriptors.h"

#include <fcntl.h>

#include <cerrno>

namespace rangestudy {

unsigned openClosedStandardDescriptors() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closed |= 1U << fd;
    // The lower descriptors are open by now, so open gives this one.
    int opened;
    do {
      opened = open("/dev/null", O_RDWR);
    } while (opened < 0 && errno == EINTR);
    if (opened != fd) break;
  }
  return closed;
}

}  // namespace rangestudy

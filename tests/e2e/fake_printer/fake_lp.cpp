// A printer port for the end-to-end tests, put in front of the C library with LD_PRELOAD.
// The status request ioctl(fd, LPGETSTATUS, &status) on the file that stands for the
// printer is answered as a parallel port answers it; every other call goes on unchanged.
//
// Environment:
//   FAKE_LP_DEVICE      path of the printer file; descriptors of other files are left alone
//   FAKE_LP_FAIL_AFTER  bytes the printer takes while it is ready: once the file holds that
//                       many (it is emptied before the run), the status reports the condition
//   FAKE_LP_STATUS      the condition: "paper" (out of paper), "fault" (device fault),
//                       "both"; "overflow": the status request uses the stack without end
//                       until it overflows (SIGSEGV), as a call deep into a library with
//                       more stack than there is; anything else, or no FAKE_LP_FAIL_AFTER,
//                       is a ready printer
//
// Status bytes: ready 0xD8 (LP_PBUSY set: not busy; LP_PACK; LP_PSELECD: selected;
// LP_PERRORP set: the error line high); out of paper adds LP_POUTPA (0x20); a device fault
// clears LP_PERRORP (0x08, active low).
#include <dlfcn.h>
#include <linux/lp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int readyStatus = LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP;

using IoctlFunction = int (*)(int, unsigned long, void*);

// The ioctl this one stands in front of.
IoctlFunction realIoctl() {
  static const auto real = reinterpret_cast<IoctlFunction>(dlsym(RTLD_NEXT, "ioctl"));
  return real;
}

// The file behind the descriptor is the printer file of FAKE_LP_DEVICE; its size then.
bool isPrinter(int fd, off_t& size) {
  const char* device = std::getenv("FAKE_LP_DEVICE");
  struct stat printer {};
  struct stat opened {};
  if (device == nullptr || stat(device, &printer) != 0 || fstat(fd, &opened) != 0) return false;
  size = opened.st_size;
  return opened.st_dev == printer.st_dev && opened.st_ino == printer.st_ino;
}

// Frames of 4 KiB, one inside the other, until the stack has no room left. The depth it
// returns never comes back: it only keeps each call from being the last thing its
// caller does.
[[gnu::noinline]] int exhaustStack(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return exhaustStack(depth + 1) + frame[0];
}

// The status byte once the printer file holds `printed` bytes.
int statusAfter(off_t printed) {
  const char* failAfter = std::getenv("FAKE_LP_FAIL_AFTER");
  const char* condition = std::getenv("FAKE_LP_STATUS");
  if (failAfter == nullptr || condition == nullptr || printed < std::atoll(failAfter))
    return readyStatus;
  if (std::strcmp(condition, "overflow") == 0) return exhaustStack(0);
  if (std::strcmp(condition, "paper") == 0) return readyStatus | LP_POUTPA;
  if (std::strcmp(condition, "fault") == 0) return readyStatus & ~LP_PERRORP;
  if (std::strcmp(condition, "both") == 0) return (readyStatus | LP_POUTPA) & ~LP_PERRORP;
  return readyStatus;
}

}  // namespace

// The C library's ioctl, with the printer file's status request answered here.
extern "C" int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  off_t printed = 0;
  if (request == LPGETSTATUS && isPrinter(fd, printed)) {
    *static_cast<int*>(argument) = statusAfter(printed);
    return 0;
  }
  const IoctlFunction real = realIoctl();
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd, request, argument);
}

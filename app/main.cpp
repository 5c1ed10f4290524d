// Entry point: runs one range study on this process's terminal and the printer device
// fixed when the program was built.
#include <unistd.h>

#include <memory>
#include <new>
#include <string_view>
#include <system_error>

#include "console/posix/posix_printer_port.h"
#include "console/posix/posix_terminal.h"
#include "console/posix/tone_output.h"
#include "console/posix/tone_player.h"
#include "study/range_study_driver.h"

#ifndef RANGESTUDY_PRINTER_DEVICE
#define RANGESTUDY_PRINTER_DEVICE "/dev/lp0"
#endif

namespace {

using namespace rangestudy;

// Everything the run needs from the system, obtained before anything is shown.
struct Platform {
  PosixPrinterPort printerPort{RANGESTUDY_PRINTER_DEVICE};
  TerminalToneOutput toneOutput{STDOUT_FILENO};
  TonePlayer tonePlayer{toneOutput};
  PosixTerminal terminal{STDIN_FILENO, STDOUT_FILENO};
};

// The refusal when the working memory cannot be obtained: written where the cursor
// stands, with no line end.
int refuseForLackOfMemory() {
  constexpr std::string_view refusal = "Program too big to fit in memory";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, refusal.data(), refusal.size());
  return 0;
}

}  // namespace

int main() {
  std::unique_ptr<Platform> platform;
  try {
    platform = std::make_unique<Platform>();
  } catch (const std::bad_alloc&) {
    return refuseForLackOfMemory();
  } catch (const std::system_error&) {  // no memory for the tone's timer thread
    return refuseForLackOfMemory();
  }
  try {
    return runRangeStudy(platform->terminal, platform->tonePlayer, platform->printerPort);
  } catch (...) {
    platform.reset();  // whatever went wrong, the terminal is given back first
    throw;
  }
}

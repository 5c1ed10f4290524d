// Entry point: reads the arguments, then runs one range study on this process's terminal
// and the printer fixed when the program was built (a CUPS destination, or a device or
// file).
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "app/batch_command.h"
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/usage_text.h"
#include "console/printer.h"
#include "platform/posix_terminal.h"
#include "platform/printer_destination.h"
#include "platform/stack_limit.h"
#include "platform/standard_descriptors.h"
#include "platform/tone_output.h"
#include "platform/tone_player.h"
#include "platform/unheard_tones.h"
#include "platform/write_all.h"
#include "study/range_study_driver.h"

// The printer has one default, the RANGESTUDY_PRINTER_DEVICE setting of CMakeLists.txt.
#ifndef RANGESTUDY_PRINTER_DEVICE
#error "RANGESTUDY_PRINTER_DEVICE names the printer; the build defines it"
#endif

namespace {

using namespace rangestudy;

// On a terminal the tones keep their time (the speaker sounds, or the bell rings, a
// quarter second each); into a pipe or a file, where nobody hears them, they take none.
std::unique_ptr<Beeper> makeBeeper(ToneOutput& output, int outputFd) {
  if (isatty(outputFd) == 1) return std::make_unique<TonePlayer>(output);
  return std::make_unique<UnheardTones>(output);
}

// Everything the run needs from the system, obtained before anything is shown.
struct Platform {
  std::unique_ptr<PrinterPort> printerPort =
      makePrinterPort(choosePrinter(std::getenv(printerVariable), RANGESTUDY_PRINTER_DEVICE));
  TerminalToneOutput toneOutput{STDOUT_FILENO};
  std::unique_ptr<Beeper> beeper = makeBeeper(toneOutput, STDOUT_FILENO);
  PosixTerminal terminal{STDIN_FILENO, STDOUT_FILENO};
};

// --help and --version: the text on standard output; the terminal is not touched.
int showText(std::string_view text) { return writeAll(STDOUT_FILENO, text) ? 0 : ioErrorStatus; }

int refuseArguments(std::string_view refusal) {
  writeAll(STDERR_FILENO, refusal);
  return usageErrorStatus;
}

// The refusal when the working memory cannot be obtained: written where the cursor
// stands, with no line end.
int refuseForLackOfMemory() {
  writeAll(STDOUT_FILENO, "Program too big to fit in memory");
  return startupRefusalStatus;
}

// The batch's refusal of a stack limit below its need, on standard error.
int refuseSmallStack() {
  writeAll(STDERR_FILENO, "rangestudy: the stack limit (ulimit -s) is below the " +
                              std::to_string(neededStackBytes / 1024) + " KiB a run needs\n");
  return startupRefusalStatus;
}

// The screen could not be written: the run ended there, and a script must not take it for
// a good one.
int reportScreenFailure(int error) {
  writeAll(STDERR_FILENO,
           std::string("rangestudy: cannot write the screen: ") + std::strerror(error) + "\n");
  return ioErrorStatus;
}

// After a printer error has ended the run and the terminal is given back: why, in one
// line on standard error.
void explainPrinterError(int status, const PrinterPort& port) {
  if (status != printerOutOfPaper && status != printerDeviceFault && status != printerTimeOut)
    return;
  const std::string reason = port.faultReason();
  if (!reason.empty()) writeAll(STDERR_FILENO, "rangestudy: " + reason + "\n");
}

// The study dialogue on the terminal; its exit status is the run's.
int runDialogue() {
  // A stack limit below the run's need would end it by a stack overflow part of the way.
  if (!stackLimitAllows()) return refuseForLackOfMemory();
  std::unique_ptr<Platform> platform;
  try {
    // A printer file at the size limit (ulimit -f) refuses the write instead.
    signal(SIGXFSZ, SIG_IGN);
    platform = std::make_unique<Platform>();
  } catch (const std::bad_alloc&) {
    return refuseForLackOfMemory();
  } catch (const std::system_error&) {  // no memory for the tone's timer thread
    return refuseForLackOfMemory();
  }
  try {
    const int status = runRangeStudy(platform->terminal, *platform->beeper, *platform->printerPort);
    if (const int error = platform->terminal.outputError(); error != 0) {
      platform.reset();  // the terminal given back as far as it can be, then the line
      return reportScreenFailure(error);
    }
    explainPrinterError(status, *platform->printerPort);
    return status;
  } catch (...) {
    platform.reset();  // whatever went wrong, the terminal is given back first
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: a closed standard descriptor must not be taken by what opens next. A
  // batch into a closed standard output is a write failure, not a success into nothing.
  const bool outputWasClosed = (openClosedStandardDescriptors() & (1U << STDOUT_FILENO)) != 0;
  const CommandLine commandLine = parseCommandLine(argumentsOf(argc, argv));
  switch (commandLine.mode) {
    case ProgramMode::dialogue:
      return runDialogue();
    case ProgramMode::help:
      return showText(helpText(describePrinterDestination(RANGESTUDY_PRINTER_DEVICE)));
    case ProgramMode::version:
      return showText(versionText());
    case ProgramMode::batch:
      if (!stackLimitAllows()) return refuseSmallStack();
      return runBatchCommand({commandLine.batchFile, commandLine.batchFormat, outputWasClosed,
                              commandLine.mapFile, commandLine.batchJobs});
    case ProgramMode::usageError:
      return refuseArguments(commandLine.refusal);
  }
  return usageErrorStatus;
}

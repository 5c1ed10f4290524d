#include "app/batch_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/batch_run.h"
#include "app/batch_signals.h"
#include "app/exit_status.h"
#include "app/fd_streams.h"
#include "app/printable_text.h"

namespace rangestudy {

namespace {

// The file open for reading, or -1 with the message written. A directory opens on
// Linux but cannot be read, so it is refused here.
int openStudies(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  int error = errno;
  struct stat status {};
  if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    error = EISDIR;
  } else if (fd >= 0) {
    return fd;
  }
  std::cerr << "rangestudy: cannot open " << printableText(file) << ": " << std::strerror(error)
            << '\n';
  return -1;
}

}  // namespace

int runBatchCommand(const BatchCommand& command) {
  if (command.outputWasClosed) {
    std::cerr << "rangestudy: cannot write the output: standard output is closed\n";
    return ioErrorStatus;
  }
  const bool fromStandardInput = command.file.empty() || command.file == "-";
  const int fd = fromStandardInput ? STDIN_FILENO : openStudies(command.file);
  if (fd < 0) return noInputStatus;

  const int wakeFd = noteEndingSignals();
  FdInputBuffer inputBuffer(fd, wakeFd);
  std::istream input(&inputBuffer);
  FdOutputBuffer outputBuffer(STDOUT_FILENO);
  std::ostream output(&outputBuffer);
  const int status = runBatch(input, output, std::cerr,
                              {command.format, endingSignalNoted, isatty(STDOUT_FILENO) == 1});
  if (!fromStandardInput) ::close(fd);
  endByNotedSignal();
  return status;
}

}  // namespace rangestudy

#include "app/batch_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "app/batch_run.h"
#include "app/batch_threads.h"
#include "app/exit_status.h"
#include "console/printable_text.h"
#include "platform/batch_signals.h"
#include "platform/fd_streams.h"
#include "platform/processor_count.h"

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

// The map file created (or emptied) for writing, or -1 with the message written.
int createMap(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::cerr << "rangestudy: cannot create " << printableText(file) << ": " << std::strerror(errno)
              << '\n';
  }
  return fd;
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

  const int mapFd = command.mapFile.empty() ? -1 : createMap(command.mapFile);
  if (!command.mapFile.empty() && mapFd < 0) {
    if (!fromStandardInput) ::close(fd);
    return cannotCreateStatus;
  }

  const int wakeFd = noteEndingSignals();
  FdInputBuffer inputBuffer(fd, wakeFd);
  std::istream input(&inputBuffer);
  FdOutputBuffer outputBuffer(STDOUT_FILENO);
  std::ostream output(&outputBuffer);
  // The map's buffer only for a map: it is as large as the output's.
  const std::unique_ptr<FdOutputBuffer> mapBuffer =
      mapFd >= 0 ? std::make_unique<FdOutputBuffer>(mapFd) : nullptr;
  std::ostream map(mapBuffer.get());
  const unsigned jobs = command.jobs > 0 ? command.jobs : processorsAvailable();
  const std::unique_ptr<BatchBlockWork> threads = jobs > 1 ? threadedBlockWork(jobs) : nullptr;
  BatchOptions options{command.format, endingSignalNoted, isatty(STDOUT_FILENO) == 1};
  options.blockWork = threads.get();
  if (mapFd >= 0) {
    options.map = &map;
    options.mapFormat = *mapFormatOf(command.mapFile);
  }
  int status = runBatch(input, output, std::cerr, options);
  if (!fromStandardInput) ::close(fd);
  // The batch has flushed the map; a failure to write it was said already.
  if (mapFd >= 0 && ::close(mapFd) != 0 && status != ioErrorStatus) {
    std::cerr << "rangestudy: cannot write the map: " << std::strerror(errno) << '\n';
    status = ioErrorStatus;
  }
  endByNotedSignal();  // a batch that a signal stopped ends by it all the same
  return status;
}

}  // namespace rangestudy

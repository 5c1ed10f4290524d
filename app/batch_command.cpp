#include "app/batch_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/batch_run.h"
#include "app/fd_streams.h"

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
  std::cerr << "rangestudy: cannot open " << file << ": " << std::strerror(error) << '\n';
  return -1;
}

}  // namespace

int runBatchCommand(const std::string& file) {
  const bool fromStandardInput = file.empty() || file == "-";
  const int fd = fromStandardInput ? STDIN_FILENO : openStudies(file);
  if (fd < 0) return batchNoInput;

  FdInputBuffer inputBuffer(fd);
  std::istream input(&inputBuffer);
  FdOutputBuffer outputBuffer(STDOUT_FILENO);
  std::ostream output(&outputBuffer);
  const int status = runBatch(input, output, std::cerr);
  if (!fromStandardInput) ::close(fd);
  return status;
}

}  // namespace rangestudy

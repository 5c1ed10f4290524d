/*
 * Runs a command through a pipe and reads it to end of file before closing, because only the close
 * yields the wait status.
 */
#include "support/command_output.h"

#include <cstdio>

namespace rangestudy::testing {

std::string commandOutput(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return output;
  }
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, got);
  const int ended = ::pclose(pipe);
  // This is the raw wait status, not the exit code; 0 still means success.
  if (status != nullptr) *status = ended;
  return output;
}

}  // namespace rangestudy::testing

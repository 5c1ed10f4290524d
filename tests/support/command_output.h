// Runs a shell command for a test and gives back what it wrote to standard output.
#pragma once

#include <string>

namespace rangestudy::testing {

// The command's standard output; its wait status into `status` when given (-1 when the
// command could not be started at all).
std::string commandOutput(const std::string& command, int* status = nullptr);

}  // namespace rangestudy::testing

// `rangestudy --batch [FILE]`: the batch front end on this process's files.
#pragma once

#include <string>

namespace rangestudy {

// Reads the studies from the file (standard input when the name is empty or "-"),
// writes the results to standard output and the messages to standard error; nothing
// touches the terminal. Returns the exit status: 0, 65 when a row failed or was skipped
// or the header is wrong, 66 when the file cannot be opened, 74 when reading or writing
// fails.
int runBatchCommand(const std::string& file);

}  // namespace rangestudy

// `rangestudy --batch [FILE]`: the batch front end on this process's files.
#pragma once

#include <string>

#include "app/batch_format.h"

namespace rangestudy {

struct BatchCommand {
  std::string file;  // empty or "-" for standard input
  BatchFormat format;
  // Standard output was closed when the program started (and /dev/null put there).
  bool outputWasClosed = false;
  // --map FILE: the map file to write, empty for none; its suffix names its format.
  std::string mapFile;
};

// Reads the studies from the file, writes the results to standard output and the
// messages to standard error; nothing touches the terminal. Returns the exit status
// (exit_status.h): 0, 65 when a row failed or the header is wrong, 66 when the file
// cannot be opened, 73 when the map file cannot be created, 74 when reading or writing
// fails (a closed standard output too). The map file is created before anything is read.
// Ended by SIGINT, SIGTERM or SIGHUP, it writes every row it finished and then ends by
// that signal.
int runBatchCommand(const BatchCommand& command);

}  // namespace rangestudy

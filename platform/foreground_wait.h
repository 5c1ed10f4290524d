// Waiting for the terminal's foreground before taking the terminal, as a job started in
// the background (`rangestudy &`) must: it would otherwise set its modes on, and read
// from, a terminal that the shell is using.
//
// System calls: tcgetpgrp, getpgrp; sigaction and pthread_sigmask to look at SIGTTOU;
// tcdrain; poll as a pause.
//
// With SIGTTOU at its default action the kernel does the waiting: a drain of the
// terminal's output from the background stops the process, as a change of its modes
// would, and `fg` continues it; but the drain changes nothing, so the modes are read
// once the terminal is ours, not while the shell's line editor has it. With SIGTTOU ignored or
// blocked (`trap '' TTOU`) nothing would stop it, so it looks every 100 ms whether its process
// group has the foreground, and touches nothing of the terminal meanwhile. It does not stop itself
// there: a stopped process holds every signal but SIGKILL and SIGCONT until it is continued, and a
// SIGTERM, SIGINT or SIGHUP must end it while it waits.
#pragma once

#include "platform/platform_layer.h"

namespace rangestudy {

// Returns once setting the modes of the terminal `fd` can take it from nobody: the
// process group is in its foreground, SIGTTOU will stop the process until it is, or `fd`
// is not this process's controlling terminal (no job control applies).
void waitForForeground(int fd);

}  // namespace rangestudy

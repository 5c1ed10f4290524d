// The ending signals of a batch: SIGINT, SIGTERM and SIGHUP are noted rather than ending
// the process at once, so that the batch can stop at a row boundary with every row it
// finished written, and then end by the same signal.
//
// System calls: pipe2, sigaction, pthread_sigmask, raise; in the handler write and, for a
// second signal, sigaction and raise only. The handler stores the signal's number and
// writes a byte into a self-pipe, whose read end a read that waits for input watches.
#pragma once

#include "platform/platform_layer.h"

namespace rangestudy {

// Installs the handlers; a signal that is ignored (as nohup ignores SIGHUP) stays so.
// Returns the read end of the self-pipe, readable once a signal came (-1 when no pipe
// could be had: the signals then end the process at once, as by default). A second
// signal, when the first could not end the batch (its output is blocked), ends the
// process at once.
int noteEndingSignals();

// True once one of the signals has come.
bool endingSignalNoted();

// Ends the process by the signal that came, with its default action; returns only when
// none came.
void endByNotedSignal();

}  // namespace rangestudy

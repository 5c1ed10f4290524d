// The ending signals of a batch: SIGINT, SIGTERM and SIGHUP are noted rather than ending
// the process at once, so that the batch can stop at a row boundary with every row it
// finished written, and then end by the same signal.
//
// System calls: sigaction (without SA_RESTART, so that a read waiting for input returns
// with EINTR), sigprocmask, raise. The handler only stores the signal's number.
#pragma once

namespace rangestudy {

// Installs the handlers; a signal that is ignored (as nohup ignores SIGHUP) stays so.
void noteEndingSignals();

// True once one of the signals has come.
bool endingSignalNoted();

// Ends the process by the signal that came, with its default action; returns only when
// none came.
void endByNotedSignal();

}  // namespace rangestudy

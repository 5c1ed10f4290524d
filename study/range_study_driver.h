// The range study driver: the one control loop of the program.
#pragma once

#include "console/beeper.h"
#include "console/printer_port.h"
#include "console/terminal.h"

namespace rangestudy {

// Runs one whole study on the given terminal, tone and printer: creates and owns the
// study session (study/study_session.h) for the run. Returns the exit status: the number
// of the error that ended the run (5, 6, 24, 27, 57), else 0 (the user declined to
// rerun, or the input ended).
int runRangeStudy(Terminal& terminal, Beeper& beeper, PrinterPort& printerPort);

}  // namespace rangestudy

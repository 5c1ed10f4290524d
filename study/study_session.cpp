/*
 * Builds the session in member order, since errorLine, failures, printer and services each refer
 * to members built before them.
 */
#include "study/study_session.h"

namespace rangestudy {

StudySession::StudySession(Terminal& terminal, Beeper& beeper, PrinterPort& printerPort)
    : console(terminal, beeper),
      errorLine(console),
      failures(errorLine),
      printer(printerPort,
              [this](int errorNumber, int location) { failures.failRun(errorNumber, location); }),
      services{console, printer, failures} {}

}  // namespace rangestudy

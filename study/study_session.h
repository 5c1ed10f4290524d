// One run of the study: the record, the dialogue answers and the services every stage
// borrows, built and wired in one place. The driver runs the program on it; the tests
// and the micro-benchmarks build the same session on their own terminal, tone and
// printer port, so they exercise the program's wiring rather than a copy of it.
#pragma once

#include "console/beeper.h"
#include "console/console.h"
#include "console/error_line.h"
#include "console/printer.h"
#include "console/printer_port.h"
#include "console/run_failures.h"
#include "console/terminal.h"
#include "study/study_parameters.h"
#include "study/study_services.h"

namespace rangestudy {

// The members are the run's own state, in the order they are built; stages take them
// by reference. Nothing is reset during the run.
struct StudySession {
  StudySession(Terminal& terminal, Beeper& beeper, PrinterPort& printerPort);
  StudySession(const StudySession&) = delete;
  StudySession& operator=(const StudySession&) = delete;

  StudyParameters study;   // every number 0 and every text empty at the start
  DialogueState dialogue;  // the answers to the dialogue's questions
  Console console;         // the screen, the keyboard and the beep
  ErrorLine errorLine;     // a failure that ends the run writes the error line
  RunFailures failures;    // the pending arithmetic failure and its checks
  Printer printer;         // a printer fault ends the run at once through failures
  StudyServices services;  // console, printer and failures, as the stages borrow them
};

}  // namespace rangestudy

// What every stage of a study runs on, for tests: the program's own study session on a
// scripted terminal, a counting beep and a recording printer port.
#pragma once

#include "console/console.h"
#include "console/error_line.h"
#include "console/printer.h"
#include "console/run_failures.h"
#include "study/study_services.h"
#include "study/study_session.h"
#include "support/answer_screens.h"
#include "support/fake_printer_port.h"
#include "support/scripted_terminal.h"

namespace rangestudy::testing {

// The session of one run, wired as the program wires it: a failure writes the error
// line and a printer fault ends the run. Its services are named here as the stages
// borrow them.
class StudyHarness {
 public:
  // The beeps go to the counting beeper.
  StudyHarness() : StudyHarness(nullptr) {}
  // The beeps go to the given beeper instead.
  explicit StudyHarness(Beeper& toneBeeper) : StudyHarness(&toneBeeper) {}
  StudyHarness(const StudyHarness&) = delete;
  StudyHarness& operator=(const StudyHarness&) = delete;

  AnswerScreens terminal;
  CountingBeeper beeper;
  RecordingPrinterPort port;
  StudySession session;
  Console& console = session.console;
  RunFailures& failures = session.failures;
  Printer& printer = session.printer;
  StudyServices& services = session.services;

 private:
  explicit StudyHarness(Beeper* toneBeeper)
      : session{terminal, toneBeeper != nullptr ? *toneBeeper : beeper, port} {}
};

}  // namespace rangestudy::testing

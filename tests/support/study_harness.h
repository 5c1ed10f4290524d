// What every stage of a study runs on, for tests: a scripted terminal, a counting beep,
// the console, the run failures, a recording printer and the services bundle.
#pragma once

#include "console/console.h"
#include "console/error_line.h"
#include "console/printer.h"
#include "console/run_failures.h"
#include "study/study_services.h"
#include "support/answer_screens.h"
#include "support/fake_printer_port.h"
#include "support/scripted_terminal.h"

namespace rangestudy::testing {

// The console, failures, printer and services of one run; a printer fault ends the run.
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
  Console console;
  ErrorLine errorLine{console};
  RunFailures failures{errorLine};
  RecordingPrinterPort port;
  Printer printer{
      port, [this](int errorNumber, int location) { failures.failRun(errorNumber, location); }};
  StudyServices services{console, printer, failures};

 private:
  explicit StudyHarness(Beeper* toneBeeper)
      : console{terminal, toneBeeper != nullptr ? *toneBeeper : beeper} {}
};

}  // namespace rangestudy::testing

#include "study/range_study_driver.h"

#include "console/line_editor.h"
#include "console/run_failures.h"
#include "study/frequency_bands.h"
#include "study/initial_data_entry.h"
#include "study/parameter_menu.h"
#include "study/printed_report.h"
#include "study/range_computation.h"
#include "study/result_display.h"
#include "study/startup_screen.h"
#include "study/study_parameters.h"
#include "study/study_services.h"
#include "study/study_session.h"

namespace rangestudy {

namespace {

constexpr std::string_view hardCopyPrompt = "Would you like a hard copy [y/n] ";
constexpr std::string_view rerunPrompt = "Do you wish to change a parameter and rerun [y/n]";

// The stages in their order; returns when the user declines to change a parameter.
void runStages(StudyParameters& study, DialogueState& dialogue, StudyServices& services) {
  Console& console = services.console;
  showStartupScreen(console, dialogue);
  enterInitialData(study, dialogue, services);
  computeRange(study, services.failures);
  showFirstResult(study, services);
  for (;;) {
    dialogue.hardCopyAnswer = console.askText(hardCopyPrompt);
    if (isYesAnswer(dialogue.hardCopyAnswer)) printReport(study, dialogue, services);
    console.clearScreen();
    dialogue.rerunAnswer = console.askText(rerunPrompt);
    if (!isYesAnswer(dialogue.rerunAnswer)) return;
    changeParameter(study, dialogue, services);
    recomputeRange(study, services.failures);
    showRerunResult(study, services);
  }
}

}  // namespace

int runRangeStudy(Terminal& terminal, Beeper& beeper, PrinterPort& printerPort) {
  StudySession session(terminal, beeper, printerPort);
  int exitStatus = 0;
  try {
    runStages(session.study, session.dialogue, session.services);
  } catch (const InputEnded&) {
    // The keyboard ended: the run ends as at its normal end.
  } catch (const RunEnded& ended) {
    // The error line is written and the console closed; a script sees which error.
    exitStatus = ended.errorNumber;
  }
  session.console.closeConsole();
  return exitStatus;
}

}  // namespace rangestudy

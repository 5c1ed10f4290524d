#include "study/initial_data_entry.h"

#include "study/frequency_bands.h"

namespace rangestudy {

namespace {

constexpr std::string_view bandListHeading = "Select one of the following frequency ranges:";
constexpr std::string_view bandPrompt =
    "Enter the number corresponding to your frequency range selection:";
constexpr std::string_view namePrompt = "Do you wish to assign a name to this range study [y/n] ";
constexpr std::string_view studyNamePrompt = "What is the name of this range study ";

// The heading and the four band lines, each ended, then one empty line.
void showBandList(Console& console) {
  console.clearScreen();
  console.writeText(bandListHeading);
  console.endLine();
  console.endLine();
  for (const FrequencyBand& band : frequencyBands) {
    console.writeText(band.listLabel);
    console.endLine();
  }
  console.endLine();
}

// The band question, asked on a cleared screen until the answer lies from 1 to 4.
void askBand(StudyParameters& parameters, StudyServices& services) {
  showBandList(services.console);
  bool accepted = false;
  while (!accepted) {
    storeChecked(parameters.bandNumber, services.console.askNumber(bandPrompt), services.failures,
                 checkPlace::bandAnswerStore);
    services.console.clearScreen();
    accepted = isAcceptedBandNumber(parameters.bandNumber);
    services.failures.checkArithmetic(checkPlace::bandAcceptanceTest);
  }
  applyBandAllowance(parameters);
  services.failures.checkArithmetic(checkPlace::bandAllowanceLookup);
}

// The name question, and the name itself after a yes, one empty line below it.
void askStudyName(StudyParameters& parameters, DialogueState& dialogue, Console& console) {
  console.clearScreen();
  dialogue.nameAnswer = console.askText(namePrompt);
  if (isYesAnswer(dialogue.nameAnswer)) {
    console.endLine();
    parameters.studyName = console.askText(studyNamePrompt);
  }
}

// One numeric question on a cleared screen, its store, and its derivation if any.
void askInitialQuestion(const InitialQuestion& question, StudyParameters& parameters,
                        StudyServices& services) {
  services.console.clearScreen();
  storeChecked(parameters.*question.field, services.console.askNumber(question.prompt),
               services.failures, question.answerStorePlace);
  if (question.derivation != nullptr) question.derivation(parameters, services.failures);
}

}  // namespace

void enterInitialData(StudyParameters& parameters, DialogueState& dialogue,
                      StudyServices& services) {
  askBand(parameters, services);
  askStudyName(parameters, dialogue, services.console);
  for (const InitialQuestion& question : initialQuestions) {
    askInitialQuestion(question, parameters, services);
  }
  services.console.clearScreen();
}

}  // namespace rangestudy

#include "study/initial_data_entry.h"

#include "study/band_question.h"
#include "study/frequency_bands.h"

namespace rangestudy {

namespace {

constexpr BandListHeading bandListHeading{"Select one of the following frequency ranges:", 2};
constexpr std::string_view namePrompt = "Do you wish to assign a name to this range study [y/n] ";
constexpr std::string_view studyNamePrompt = "What is the name of this range study ";

// The band list before the first answer only: after a rejected answer the prompt stands
// alone at the top of the cleared screen.
void showBandListFirstTime(const StudyParameters& /*parameters*/, Console& console,
                           bool firstPass) {
  if (firstPass) showBandList(console, bandListHeading);
}

// The band question, the screen cleared after every answer, until it lies from 1 to 4.
constexpr BandQuestion bandQuestion{
    .prompt = "Enter the number corresponding to your frequency range selection:",
    .showBeforeAnswer = showBandListFirstTime,
    .clearsAfterEachAnswer = true,
    .places = initialBandPlaces,
};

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
  storeInitialAnswer(question, services.console.askNumber(question.prompt), parameters,
                     services.failures);
}

}  // namespace

void storeInitialAnswer(const InitialQuestion& question, double answer, StudyParameters& parameters,
                        RunFailures& failures) {
  storeChecked(parameters.*question.field, answer, failures, question.answerStorePlace);
  if (question.derivation != nullptr) question.derivation(parameters, failures);
}

void enterInitialData(StudyParameters& parameters, DialogueState& dialogue,
                      StudyServices& services) {
  askBandUntilAccepted(parameters, services, bandQuestion);
  askStudyName(parameters, dialogue, services.console);
  for (const InitialQuestion& question : initialQuestions) {
    askInitialQuestion(question, parameters, services);
  }
  services.console.clearScreen();
}

}  // namespace rangestudy

#include "study/parameter_menu.h"

#include <algorithm>

#include "console/number_output.h"
#include "console/run_failures.h"
#include "study/band_question.h"
#include "study/check_places.h"
#include "study/frequency_bands.h"

namespace rangestudy {

namespace {

constexpr std::size_t menuLabelLength = 56;
static_assert(std::ranges::all_of(parameterMenu,
                                  [](const ParameterMenuEntry& entry) {
                                    return entry.menuLabel.size() == menuLabelLength;
                                  }),
              "every menu label puts the value in column 57");

constexpr std::string_view menuHeading = "The current parameters are:";
constexpr std::string_view choicePrompt =
    "Which one of the above parameters do you wish to change (enter number)";
constexpr BandListHeading bandListHeading{"Frequency ranges are: ", 1};
// Entry 1 replaces the frequency too, after the band.
constexpr std::string_view frequencyPrompt = "What is new frequency in MHz ";

// Entry 1, the frequency range, with its own dialogue.
constexpr const ParameterMenuEntry& bandEntry() { return parameterMenu[bandMenuEntry - 1]; }

// The choice test: exact equality of the stored choice with the entry number.
bool isChosen(const ParameterMenuEntry& entry, const DialogueState& dialogue,
              RunFailures& failures) {
  const bool chosen = dialogue.parameterChoice == static_cast<float>(entry.number);
  failures.checkArithmetic(checkPlace::menuChoiceTest);
  return chosen;
}

// One menu line: label, value (the band name for entry 1), unit, line end.
void showMenuLine(const ParameterMenuEntry& entry, const StudyParameters& parameters,
                  StudyServices& services) {
  services.console.writeText(entry.menuLabel);
  if (entry.number == bandMenuEntry) {
    services.console.writeText(parameters.bandName);
  } else {
    writeNumber(services.console, services.failures, parameters.*entry.field);
  }
  services.console.writeText(entry.menuUnit);
  services.console.endLine();
  services.failures.checkArithmetic(checkPlace::menuLineBase + entry.number);
}

// The menu screen up to the choice prompt, the choice read and stored.
void showMenuAndReadChoice(const StudyParameters& parameters, DialogueState& dialogue,
                           StudyServices& services) {
  Console& console = services.console;
  console.clearScreen();
  console.writeText(menuHeading);
  console.endLine();
  console.endLine();
  for (const ParameterMenuEntry& entry : parameterMenu) showMenuLine(entry, parameters, services);
  console.endLine();
  storeChecked(dialogue.parameterChoice, console.askNumber(choicePrompt), services.failures,
               checkPlace::menuChoiceStore);
}

// Before every band answer: the current band line and an empty line below the last
// answer, then the band list on a cleared screen. The line is written only to be
// cleared at once: that is the dialogue's own order of steps, kept one for one. No frame
// is drawn between the two (a frame is drawn only when a key is awaited), so the line
// never reaches the terminal.
void showCurrentBandAndList(const StudyParameters& parameters, Console& console,
                            bool /*firstPass*/) {
  console.writeText(bandEntry().currentValueText);
  console.writeText(parameters.bandName);
  console.endLine();
  console.endLine();
  showBandList(console, bandListHeading);
}

// The band question of entry 1, the band list shown again before every answer.
constexpr BandQuestion bandQuestion{
    .prompt = bandEntry().newValuePrompt,
    .showBeforeAnswer = showCurrentBandAndList,
    .clearsAfterEachAnswer = false,
    .places = {.answerStore = checkPlace::menuBandAnswerStore,
               .acceptanceTest = checkPlace::menuBandAcceptanceTest,
               .allowanceLookup = checkPlace::menuBandAllowanceLookup},
};

// Entry 1: the band until it lies from 1 to 4, its allowance, then the frequency.
void changeBandAndFrequency(StudyParameters& parameters, StudyServices& services) {
  Console& console = services.console;
  askBandUntilAccepted(parameters, services, bandQuestion);
  console.endLine();
  console.endLine();
  storeChecked(parameters.frequencyMhz, console.askNumber(frequencyPrompt), services.failures,
               checkPlace::menuFrequencyStore);
}

// Entries 2 to 13: the current value, an empty line, the new value read and stored.
void changeValue(const ParameterMenuEntry& entry, StudyParameters& parameters,
                 StudyServices& services) {
  Console& console = services.console;
  console.writeText(entry.currentValueText);
  writeNumber(console, services.failures, parameters.*entry.field);
  console.writeText(entry.currentValueUnit);
  console.endLine();
  services.failures.checkArithmetic(checkPlace::menuValueLineBase + entry.number);
  console.endLine();
  storeChecked(parameters.*entry.field, console.askNumber(entry.newValuePrompt), services.failures,
               checkPlace::menuNewValueStoreBase + entry.number);
}

}  // namespace

void changeParameter(StudyParameters& parameters, DialogueState& dialogue,
                     StudyServices& services) {
  deriveBandName(parameters);
  services.failures.checkArithmetic(checkPlace::menuBandNameLookup);
  showMenuAndReadChoice(parameters, dialogue, services);
  if (isChosen(bandEntry(), dialogue, services.failures)) {
    changeBandAndFrequency(parameters, services);
  }
  // Each of entries 2 to 13 is tested on a freshly cleared screen, matched or not: twelve
  // clears in a row, after entry 1's dialogue too, then a thirteenth. That is the
  // dialogue's own order of steps, kept one for one. The extra clears cost nothing: they
  // change only the screen model, which is drawn when a key is next awaited, and the
  // rerun result that follows starts on a cleared screen anyway.
  for (const ParameterMenuEntry& entry : parameterMenu) {
    if (entry.number == bandMenuEntry) continue;
    services.console.clearScreen();
    if (isChosen(entry, dialogue, services.failures)) changeValue(entry, parameters, services);
  }
  services.console.clearScreen();
}

}  // namespace rangestudy

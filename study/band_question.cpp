#include "study/band_question.h"

#include "console/run_failures.h"
#include "study/frequency_bands.h"

namespace rangestudy {

void showBandList(Console& console, const BandListHeading& heading) {
  console.clearScreen();
  console.writeText(heading.text);
  for (int i = 0; i < heading.lineEnds; ++i) console.endLine();
  for (const FrequencyBand& band : frequencyBands) {
    console.writeText(band.listLabel);
    console.endLine();
  }
  console.endLine();
}

bool takeBandAnswer(StudyParameters& parameters, double answer, RunFailures& failures,
                    const BandCheckPlaces& places) {
  storeChecked(parameters.bandNumber, answer, failures, places.answerStore);
  const bool accepted = isAcceptedBandNumber(parameters.bandNumber);
  failures.checkArithmetic(places.acceptanceTest);
  if (!accepted) return false;
  applyBandAllowance(parameters);
  failures.checkArithmetic(places.allowanceLookup);
  return true;
}

// The screen is cleared after the whole answer is taken: the test and the lookup only
// change the record, so the screen is the same as when it is cleared right after the
// store.
void askBandUntilAccepted(StudyParameters& parameters, StudyServices& services,
                          const BandQuestion& question) {
  Console& console = services.console;
  bool accepted = false;
  for (bool firstPass = true; !accepted; firstPass = false) {
    question.showBeforeAnswer(parameters, console, firstPass);
    accepted = takeBandAnswer(parameters, console.askNumber(question.prompt), services.failures,
                              question.places);
    if (question.clearsAfterEachAnswer) console.clearScreen();
  }
}

}  // namespace rangestudy

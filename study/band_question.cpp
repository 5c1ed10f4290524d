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

void askBandUntilAccepted(StudyParameters& parameters, StudyServices& services,
                          const BandQuestion& question) {
  Console& console = services.console;
  bool accepted = false;
  for (bool firstPass = true; !accepted; firstPass = false) {
    question.showBeforeAnswer(parameters, console, firstPass);
    storeChecked(parameters.bandNumber, console.askNumber(question.prompt), services.failures,
                 question.answerStorePlace);
    if (question.clearsAfterEachAnswer) console.clearScreen();
    accepted = isAcceptedBandNumber(parameters.bandNumber);
    services.failures.checkArithmetic(question.acceptanceTestPlace);
  }
  applyBandAllowance(parameters);
  services.failures.checkArithmetic(question.allowanceLookupPlace);
}

}  // namespace rangestudy

/*
 * Looks band answers up in frequencyBands and copies the matching row's allowance or short name
 * into the study.
 */
#include "study/frequency_bands.h"

#include "console/answer_conversion.h"

namespace rangestudy {

bool isYesAnswer(std::string_view answer) { return sameText(answer, "y"); }

// A fraction such as 2.5 passes this test, yet findFrequencyBand has no row equal to it, so the
// allowance and band name keep their earlier values.
bool isAcceptedBandNumber(float bandNumber) { return bandNumber >= 1 && bandNumber <= 4; }

const FrequencyBand* findFrequencyBand(float bandNumber) {
  const FrequencyBand* found = nullptr;
  for (const FrequencyBand& band : frequencyBands) {
    if (bandNumber == static_cast<float>(band.number)) found = &band;
  }
  return found;
}

void applyBandAllowance(StudyParameters& parameters) {
  if (const FrequencyBand* band = findFrequencyBand(parameters.bandNumber)) {
    parameters.bandFactorDb = band->allowanceDb;
  }
}

void deriveBandName(StudyParameters& parameters) {
  if (const FrequencyBand* band = findFrequencyBand(parameters.bandNumber)) {
    parameters.bandName = band->shortName;
  }
}

}  // namespace rangestudy

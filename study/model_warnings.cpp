// The limits and their sources: the model was fitted to measurements from about 40 MHz to
// 1 GHz and is commonly stated for 30 to 1000 MHz; the radio horizon over a 4/3 earth is
// sqrt(2 h) miles for a height of h feet, summed over both antennas; free-space loss is
// 36.58 + 20 log10(d) + 20 log10(f) dB for d in miles and f in MHz, and the model's path
// loss 117 + 40 log10(d) + 20 log10(f) - 20 log10(ht hr) falls below it for
// d < ht hr / 10^(80.42 / 20), 80.42 being 117 - 36.58.
#include "study/model_warnings.h"

#include <cmath>
#include <string_view>

#include "console/extended_precision.h"
#include "study/frequency_bands.h"
#include "study/study_constants.h"

namespace rangestudy {

namespace {

constexpr float lowestModelFrequencyMhz = 30;
constexpr float highestModelFrequencyMhz = 1000;

bool outsideModel(float frequencyMhz) {
  return frequencyMhz < lowestModelFrequencyMhz || frequencyMhz > highestModelFrequencyMhz;
}

bool outsideBand(const StudyParameters& study) {
  const FrequencyBand* band = findFrequencyBand(study.bandNumber);
  if (band == nullptr) return false;
  return study.frequencyMhz < band->lowestMhz || study.frequencyMhz > band->highestMhz;
}

// sqrt(2 h) miles for a height of h feet over a 4/3 earth; nothing for a height of 0 or less.
Extended horizonMiles(float heightFt) {
  if (!(heightFt > 0)) return 0;
  return std::sqrt(2 * widen(heightFt));
}

bool beyondHorizon(const StudyParameters& study, float rangeMiles) {
  const Extended horizon =
      horizonMiles(study.effectiveTxHeightFt) + horizonMiles(study.rxAntennaHeightFt);
  return widen(rangeMiles) > horizon;
}

bool belowFreeSpaceLoss(const StudyParameters& study, float rangeMiles) {
  static const Extended crossingFactor = std::pow(Extended{10}, 80.42L / 20);
  const Extended crossingMiles =
      widen(study.effectiveTxHeightFt) * widen(study.rxAntennaHeightFt) / crossingFactor;
  return widen(rangeMiles) < crossingMiles;
}

void add(std::string& warnings, std::string_view keyword) {
  if (!warnings.empty()) warnings += ' ';
  warnings += keyword;
}

}  // namespace

std::string modelWarnings(const StudyParameters& study, std::optional<float> talkInRangeMiles) {
  std::string warnings;
  if (outsideModel(study.frequencyMhz)) add(warnings, "frequency-outside-model");
  if (outsideBand(study)) add(warnings, "frequency-outside-band");
  const bool talkInBeyond = talkInRangeMiles && beyondHorizon(study, *talkInRangeMiles);
  if (beyondHorizon(study, study.rangeMiles) || talkInBeyond) {
    add(warnings, "beyond-radio-horizon");
  }
  const bool talkInBelow = talkInRangeMiles && belowFreeSpaceLoss(study, *talkInRangeMiles);
  if (belowFreeSpaceLoss(study, study.rangeMiles) || talkInBelow) {
    add(warnings, "below-free-space-loss");
  }
  return warnings;
}

}  // namespace rangestudy

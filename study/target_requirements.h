// What it takes to reach a target distance: the margin there, and each of the three
// parameters that, with every other value of the study unchanged, puts the unrounded
// range at exactly the target.
#pragma once

#include <limits>

#include "console/run_failures.h"
#include "study/study_parameters.h"

namespace rangestudy {

// The margin and the required values, each a derived value stored as a single; NaN until
// it is stored.
struct TargetRequirements {
  float marginDb = std::numeric_limits<float>::quiet_NaN();
  float txPowerWatts = std::numeric_limits<float>::quiet_NaN();
  float txAntennaHeightFt = std::numeric_limits<float>::quiet_NaN();
  float sinadSensitivityUv = std::numeric_limits<float>::quiet_NaN();
};

// From a computed study (its stored logRangeMiles, txPowerDbw, sensitivityDbw,
// effectiveTxHeightFt and the two elevations) and a stored target in miles. With
// m = 40 (logRangeMiles - log10 target), each value one expression in extended precision:
//   marginDb            m: positive when the link reaches past the target, 12.04 dB less
//                       for each doubling of the target
//   txPowerWatts        10^((txPowerDbw - m) / 10)
//   txAntennaHeightFt   effectiveTxHeightFt 10^(-m/20) - site elevation + terrain elevation
//                       (zero or less when the site alone is high enough)
//   sinadSensitivityUv  10^((sensitivityDbw + m) / 20) 7.07 / 1e-6, the study's conversion
//                       backwards
// The typical study at 40 miles: about -4.677 dB, 293.5 W, 414 ft and 0.2043 uV. Each store
// is checked at its place (checkPlace::marginStore and on); a target of 0 or less is an
// invalid operation at the margin's store, a value beyond the single range an overflow;
// the values stored before a failure keep them.
void deriveTargetRequirements(const StudyParameters& study, float targetMiles,
                              TargetRequirements& required, RunFailures& failures);

}  // namespace rangestudy

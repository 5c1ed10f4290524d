/*
 * Turns the surplus or shortfall at a target distance into the power, tower height or sensitivity
 * that would cancel it, solving each from the same margin by running one term of the range formula
 * backwards.
 */
#include "study/target_requirements.h"

#include "console/extended_precision.h"
#include "study/check_places.h"
#include "study/range_computation.h"
#include "study/study_constants.h"

namespace rangestudy {

namespace {

// m = 40 (logRangeMiles - log10 target), in extended precision.
Extended marginAt(const StudyParameters& study, float targetMiles, RunFailures& failures) {
  Extended q = naturalLog(widen(targetMiles), failures);
  q = q / ln10;
  Extended m = widen(study.logRangeMiles) - q;
  return m * dbPerTenfoldDistance;
}

}  // namespace

void deriveTargetRequirements(const StudyParameters& study, float targetMiles,
                              TargetRequirements& required, RunFailures& failures) {
  // A failed store ends the row there, so the margin is worked out once for all four.
  const Extended m = marginAt(study, targetMiles, failures);
  storeChecked(required.marginDb, m, failures, checkPlace::marginStore);

  // A margin of -10 dB asks for ten times the power.
  const Extended watts = powerOfTen((widen(study.txPowerDbw) - m) / 10, failures);
  storeChecked(required.txPowerWatts, watts, failures, checkPlace::requiredPowerStore);

  // Height gain is 20 log10 of the effective height, so a margin of -20 dB needs ten times that
  // height, not ten times the tower.
  const Extended heightFactor = powerOfTen(-m / 20, failures);
  const Extended towerFt = widen(study.effectiveTxHeightFt) * heightFactor -
                           widen(study.txSiteElevationFt) + widen(study.terrainElevationFt);
  storeChecked(required.txAntennaHeightFt, towerFt, failures, checkPlace::requiredHeightStore);

  // The budget subtracts sensitivity, so a margin of +20 dB allows ten times the microvolts.
  const Extended volts = powerOfTen((widen(study.sensitivityDbw) + m) / 20, failures);
  const Extended microvolts = volts * sqrtFiftyOhms / oneMillionth;
  storeChecked(required.sinadSensitivityUv, microvolts, failures,
               checkPlace::requiredSensitivityStore);
}

}  // namespace rangestudy

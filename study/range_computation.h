// The modified Egli computation: the two power levels, the effective height, the
// logarithm of the range and the range rounded to a tenth of a mile.
#pragma once

#include "console/extended_precision.h"
#include "console/run_failures.h"
#include "study/study_parameters.h"

namespace rangestudy {

// The check places of the six stores of a range computation. The study's own link uses
// the range computation's places; the return link of a talk-in study has its own.
struct RangeCheckPlaces {
  int txPowerDbw;
  int sensitivityDbw;
  int effectiveHeight;
  int logRange;
  int unroundedRange;
  int roundedRange;
};
extern const RangeCheckPlaces studyRangePlaces;

// txPowerDbw = 10 log10(txPowerWatts); a power of 0 or less ends the run with error 5.
void deriveTxPowerDbw(StudyParameters& parameters, RunFailures& failures);

// sensitivityDbw = 20 log10(sinadSensitivityUv * 1e-6 / 7.07); a sensitivity of 0 or
// less ends the run with error 5.
void deriveSensitivityDbw(StudyParameters& parameters, RunFailures& failures);

// effectiveTxHeightFt, logRangeMiles and rangeMiles from the record as it stands, in
// seven steps; each stored value is one derivation, stored and checked once:
//   step 1     effectiveTxHeightFt = site elevation + antenna height - terrain elevation
//   steps 2-5  logRangeMiles = (link budget + height gain - frequency term) / 40
//   step 6     rangeMiles = 10^logRangeMiles, unrounded (powerOfTen)
//   step 7     rangeMiles rounded to a tenth of a mile (roundToTenthMile)
// The typical study gives 300 ft, 1.485146045..., 30.55948638... and 30.6 (stored as
// 30.60000038146972...).
void computeRange(StudyParameters& parameters, RunFailures& failures);

// All five derived fields again, in order: power, sensitivity, range.
void recomputeRange(StudyParameters& parameters, RunFailures& failures);
// The five derived fields without a stored value (NaN), as before a study is computed.
void clearDerivedFields(StudyParameters& parameters);
// The same, each store checked at the given places.
void recomputeRange(StudyParameters& parameters, RunFailures& failures,
                    const RangeCheckPlaces& places);

// Natural logarithm in extended precision; an argument that is not positive (0, -0 and
// negatives alike) records an invalid operation and gives NaN.
Extended naturalLog(Extended x, RunFailures& failures);

// Step 6 of computeRange: 10^x in extended precision, a whole exponent giving the power of ten
// rounded once; an infinite power records an overflow. Stored at once as a single, as the
// range is, it is the single of the library's powl for every exponent; taken on into more
// arithmetic first, it lies within 2^-50 of powl's value but may differ in its last units.
Extended powerOfTen(Extended x, RunFailures& failures);

// Step 7 of computeRange: floor(10 (0.05 + range)) / 10 in extended precision, on the stored
// unrounded range; it cannot fail.
Extended roundToTenthMile(float unroundedMiles);

}  // namespace rangestudy

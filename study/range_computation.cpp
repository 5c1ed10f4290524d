// Every derivation is one expression in x87 extended precision (64-bit significand),
// rounded to single once, at its store; a check of the pending failure follows
// each store.
#include "study/range_computation.h"

#include <math.h>  // exp10l

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/extended_precision.h"
#include "study/check_places.h"
#include "study/study_constants.h"

namespace rangestudy {

namespace {

// Half a tenth of a mile for the rounding: the double nearest 0.05, widened.
constexpr Extended halfTenth = 0.05;
constexpr Extended pathLossDb = 117;

void deriveTxPowerDbwAt(StudyParameters& parameters, RunFailures& failures, int place) {
  Extended a = naturalLog(widen(parameters.txPowerWatts), failures);
  a = a * 10;
  a = a / ln10;
  storeChecked(parameters.txPowerDbw, a, failures, place);
}

void deriveSensitivityDbwAt(StudyParameters& parameters, RunFailures& failures, int place) {
  Extended v = oneMillionth * widen(parameters.sinadSensitivityUv);
  v = v / sqrtFiftyOhms;
  Extended a = naturalLog(v, failures);
  a = a / ln10;
  a = a * 20;
  storeChecked(parameters.sensitivityDbw, a, failures, place);
}

void computeRangeAt(StudyParameters& parameters, RunFailures& failures,
                    const RangeCheckPlaces& places) {
  const StudyParameters& p = parameters;

  // Step 1: effective transmitter height, the sum formed in extended precision.
  Extended h = widen(p.txSiteElevationFt) + widen(p.txAntennaHeightFt);
  h = h - widen(p.terrainElevationFt);
  storeChecked(parameters.effectiveTxHeightFt, h, failures, places.effectiveHeight);

  // Step 2: link budget, left to right.
  Extended s = widen(p.txAntennaGainDb) + widen(p.txPowerDbw) + widen(p.rxAntennaGainDb) -
               widen(p.txLineLossDb) - widen(p.rxLineLossDb) - widen(p.bandFactorDb) -
               widen(p.noiseDegradationDb) - pathLossDb - widen(p.sensitivityDbw);
  // Step 3: height gain.
  const Extended heightProduct = widen(p.rxAntennaHeightFt) * widen(p.effectiveTxHeightFt);
  Extended g = naturalLog(heightProduct, failures);
  g = g / ln10;
  g = g * 20;
  s = s + g;
  // Step 4: frequency term.
  Extended q = naturalLog(widen(p.frequencyMhz), failures);
  q = q / ln10;
  q = q * 20;
  s = s - q;
  // Step 5: the logarithm of the range.
  s = s / dbPerTenfoldDistance;
  storeChecked(parameters.logRangeMiles, s, failures, places.logRange);

  // Step 6: the unrounded range.
  const Extended r = powerOfTen(widen(p.logRangeMiles), failures);
  storeChecked(parameters.rangeMiles, r, failures, places.unroundedRange);

  // Step 7: rounded to a tenth of a mile, on the stored unrounded value.
  storeChecked(parameters.rangeMiles, roundToTenthMile(p.rangeMiles), failures,
               places.roundedRange);
}

}  // namespace

const RangeCheckPlaces studyRangePlaces{
    checkPlace::txPowerDbwStore, checkPlace::sensitivityDbwStore, checkPlace::effectiveHeightStore,
    checkPlace::logRangeStore,   checkPlace::unroundedRangeStore, checkPlace::roundedRangeStore};

// An argument that is not positive is an invalid operation, recorded here rather than
// read from the flags.
Extended naturalLog(Extended x, RunFailures& failures) {
  if (!(x > 0)) {
    failures.recordArithmeticFailure(ArithmeticFailure::invalidOperation);
    return std::numeric_limits<Extended>::quiet_NaN();
  }
  return std::log(x);
}

namespace {

// 10^x for an exponent that is not whole, as the single it is stored in takes it. The
// library's exp10l costs a twentieth of powl but may differ from it in the last units of
// the extended result, which the store then drops. So exp10l's result is kept wherever
// everything within 2^-50 of it (far more than the error of either function) rounds to
// the same single; elsewhere, near a halfway point between two singles or the edge of
// the single range, and for NaN, the answer is powl's. Stored at once, the single is
// powl's either way: tools/exactness-check compares it for every single-precision
// exponent. A use that computes on with it before its store gets exp10l's own value.
Extended fractionalPowerOfTen(Extended x) {
  constexpr Extended margin = 0x1p-50L;
  const Extended estimate = ::exp10l(x);
  const auto below = static_cast<float>(estimate - estimate * margin);
  const auto above = static_cast<float>(estimate + estimate * margin);
  if (below == above) return estimate;
  return std::pow(Extended{10}, x);
}

}  // namespace

// 10^x. A whole exponent gives the power of ten rounded once (the library's powl is
// off by one unit for some whole exponents); an infinite result is an overflow.
// Whole exponents beyond +-5000 lie outside the extended range either way: powl gives
// infinity above and 0 below, so a hopeless link gets range 0 and a huge one error 6.
Extended powerOfTen(Extended x, RunFailures& failures) {
  constexpr Extended wholeExponentLimit = 5000;
  Extended power;
  if (std::fabs(x) <= wholeExponentLimit && x == std::rint(x)) {
    const std::string decimal = "1e" + std::to_string(static_cast<long>(x));
    power = std::strtold(decimal.c_str(), nullptr);
  } else {
    power = fractionalPowerOfTen(x);
  }
  if (std::isinf(power)) failures.recordArithmeticFailure(ArithmeticFailure::overflow);
  return power;
}

Extended roundToTenthMile(float unroundedMiles) {
  Extended t = halfTenth + widen(unroundedMiles);
  t = t * 10;
  t = std::floor(t);
  t = t / 10;
  return t;
}

void deriveTxPowerDbw(StudyParameters& parameters, RunFailures& failures) {
  deriveTxPowerDbwAt(parameters, failures, studyRangePlaces.txPowerDbw);
}

void deriveSensitivityDbw(StudyParameters& parameters, RunFailures& failures) {
  deriveSensitivityDbwAt(parameters, failures, studyRangePlaces.sensitivityDbw);
}

void computeRange(StudyParameters& parameters, RunFailures& failures) {
  computeRangeAt(parameters, failures, studyRangePlaces);
}

void recomputeRange(StudyParameters& parameters, RunFailures& failures) {
  recomputeRange(parameters, failures, studyRangePlaces);
}

void recomputeRange(StudyParameters& parameters, RunFailures& failures,
                    const RangeCheckPlaces& places) {
  deriveTxPowerDbwAt(parameters, failures, places.txPowerDbw);
  deriveSensitivityDbwAt(parameters, failures, places.sensitivityDbw);
  computeRangeAt(parameters, failures, places);
}

void clearDerivedFields(StudyParameters& parameters) {
  for (float StudyParameters::*field :
       {&StudyParameters::txPowerDbw, &StudyParameters::sensitivityDbw,
        &StudyParameters::effectiveTxHeightFt, &StudyParameters::logRangeMiles,
        &StudyParameters::rangeMiles}) {
    parameters.*field = std::numeric_limits<float>::quiet_NaN();
  }
}

}  // namespace rangestudy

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

namespace rangestudy {

namespace {

// ln 10, correctly rounded to extended precision.
constexpr Extended ln10 = 2.302585092994045684017991454684364207601L;
// Microvolts to volts: the extended value nearest 10^-6.
constexpr Extended oneMillionth = 1e-6L;
// Volts to the square root of watts into 50 ohms: the double nearest 7.07, widened.
constexpr Extended sqrtFiftyOhms = 7.07;
// Half a tenth of a mile for the rounding: the double nearest 0.05, widened.
constexpr Extended halfTenth = 0.05;
constexpr Extended pathLossDb = 117;
constexpr Extended dbPerTenfoldDistance = 40;

// A stored single value widened exactly.
Extended widen(float value) { return value; }

// Natural logarithm; an argument that is not positive (0, -0 and negatives alike) is an
// invalid operation, recorded here rather than read from the flags.
Extended naturalLog(Extended x, RunFailures& failures) {
  if (!(x > 0)) {
    failures.recordArithmeticFailure(ArithmeticFailure::invalidOperation);
    return std::numeric_limits<Extended>::quiet_NaN();
  }
  return std::log(x);
}

}  // namespace

namespace {

// 10^x for an exponent that is not whole, as the single it is stored in takes it. The
// library's exp10l costs a twentieth of powl but may differ from it in the last units of
// the extended result, which the store then drops. So exp10l's result is kept wherever
// everything within 2^-50 of it (far more than the error of either function) rounds to
// the same single; elsewhere, near a halfway point between two singles or the edge of
// the single range, and for NaN, the answer is powl's. The stored single is powl's
// either way: tools/exactness-check compares it for every single-precision exponent.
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
  Extended a = naturalLog(widen(parameters.txPowerWatts), failures);
  a = a * 10;
  a = a / ln10;
  storeChecked(parameters.txPowerDbw, a, failures, checkPlace::txPowerDbwStore);
}

void deriveSensitivityDbw(StudyParameters& parameters, RunFailures& failures) {
  Extended v = oneMillionth * widen(parameters.sinadSensitivityUv);
  v = v / sqrtFiftyOhms;
  Extended a = naturalLog(v, failures);
  a = a / ln10;
  a = a * 20;
  storeChecked(parameters.sensitivityDbw, a, failures, checkPlace::sensitivityDbwStore);
}

void computeRange(StudyParameters& parameters, RunFailures& failures) {
  const StudyParameters& p = parameters;

  // Step 1: effective transmitter height, the sum formed in extended precision.
  Extended h = widen(p.txSiteElevationFt) + widen(p.txAntennaHeightFt);
  h = h - widen(p.terrainElevationFt);
  storeChecked(parameters.effectiveTxHeightFt, h, failures, checkPlace::effectiveHeightStore);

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
  storeChecked(parameters.logRangeMiles, s, failures, checkPlace::logRangeStore);

  // Step 6: the unrounded range.
  const Extended r = powerOfTen(widen(p.logRangeMiles), failures);
  storeChecked(parameters.rangeMiles, r, failures, checkPlace::unroundedRangeStore);

  // Step 7: rounded to a tenth of a mile, on the stored unrounded value.
  storeChecked(parameters.rangeMiles, roundToTenthMile(p.rangeMiles), failures,
               checkPlace::roundedRangeStore);
}

void recomputeRange(StudyParameters& parameters, RunFailures& failures) {
  deriveTxPowerDbw(parameters, failures);
  deriveSensitivityDbw(parameters, failures);
  computeRange(parameters, failures);
}

}  // namespace rangestudy

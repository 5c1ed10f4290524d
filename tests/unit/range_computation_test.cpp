/*
 * Checks, to the bit, the chain that turns entered study parameters into a predicted range: power
 * and sensitivity levels, effective transmitter height, logarithm of the range, then the range
 * rounded to a tenth of a mile. Tests of the whole chain start from a worked example, run
 * recomputeRange, and may then change inputs and call computeRange for the part from the effective
 * height on. Intermediate values are extended precision and storeSingle narrows them, so failures
 * are tied to the stores. The steps of a test share one failures object, which keeps an error
 * number pending; where an error ends the run, endsTheRun checks its number and place.
 */
#include "study/range_computation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "study/check_places.h"
#include "support/computed_study_test.h"
#include "support/run_ending.h"
#include "support/study_examples.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

using testing::firstWorkedExample;
using testing::secondWorkedExample;

using testing::bitsOf;

// GoogleTest builds a new fixture for each test, so a failure left pending in one test, such as
// the overflow that closes ExtremeLogarithmsOfTheRange, does not reach the next.
class RangeComputation : public ::testing::Test, protected testing::StudyHarness {};

// A worked example and every value the computation derives from it, to the bit.
struct WorkedExample {
  const char* title;
  StudyParameters (*entered)();
  float txPowerDbw;
  float sensitivityDbw;
  // Site elevation plus antenna height less terrain elevation. In the first example site and
  // antenna add up to 1200 ft, so terrain at 900 ft leaves 300.
  float effectiveTxHeightFt;
  float logRangeMiles;
  float unroundedRangeMiles;  // the power of ten, before the rounding to a tenth
  float rangeMiles;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the title in failure
// messages; without it the case would appear as a dump of raw bytes.
void PrintTo(const WorkedExample& c, std::ostream* out) { *out << c.title; }

class WorkedExamples : public RangeComputation,
                       public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(WorkedExamples, GiveEveryDerivedValueToTheBit) {
  const WorkedExample& c = GetParam();
  StudyParameters p = c.entered();
  recomputeRange(p, failures);
  // Comparing bit patterns is stricter than comparing floats: it tells 0 from -0 and allows no
  // tolerance. The streamed value makes a mismatch readable.
  EXPECT_EQ(bitsOf(p.txPowerDbw), bitsOf(c.txPowerDbw)) << p.txPowerDbw;
  EXPECT_EQ(bitsOf(p.sensitivityDbw), bitsOf(c.sensitivityDbw)) << p.sensitivityDbw;
  EXPECT_EQ(bitsOf(p.effectiveTxHeightFt), bitsOf(c.effectiveTxHeightFt)) << p.effectiveTxHeightFt;
  EXPECT_EQ(bitsOf(p.logRangeMiles), bitsOf(c.logRangeMiles)) << p.logRangeMiles;
  // The power is taken again from the stored logarithm, so an error here can be told from one in
  // the rounding checked next. For the first example 10^1.485146 gives 30.559486, which becomes
  // 30.6.
  EXPECT_EQ(bitsOf(storeSingle(powerOfTen(p.logRangeMiles, failures), failures)),
            bitsOf(c.unroundedRangeMiles));
  EXPECT_EQ(bitsOf(p.rangeMiles), bitsOf(c.rangeMiles)) << p.rangeMiles;
  EXPECT_EQ(failures.pendingFailure(), 0);
}

// The title becomes part of the test's name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    , WorkedExamples,
    ::testing::Values(
        // 30.6 miles: the single nearest to 30.6.
        WorkedExample{"First", testing::firstWorkedExample, 20.0f, -146.107025146484375f, 300.0f,
                      1.485146045684814453125f, 30.55948638916015625f, 30.6000003814697265625f},
        WorkedExample{"Second", testing::secondWorkedExample, 15.44068050384521484375f,
                      -143.0089874267578125f, 350.0f, 0.932386577129364013671875f,
                      8.55828189849853515625f, 8.6000003814697265625f}),
    [](const ::testing::TestParamInfo<WorkedExample>& info) { return info.param.title; });

TEST_F(RangeComputation, PowerAndSensitivityLevels) {
  struct Case {
    float watts;
    float dbw;
  };
  // Ten times the decimal logarithm of the watts: 1 W gives 0, 100 W gives 20, and half a watt
  // gives the single nearest to -3.0103.
  for (const Case c : {Case{1, 0}, Case{100, 20}, Case{0.5f, -3.0102999210357666015625f}}) {
    StudyParameters p;
    p.txPowerWatts = c.watts;
    deriveTxPowerDbw(p, failures);
    EXPECT_EQ(p.txPowerDbw, c.dbw) << c.watts << " W";
  }
  StudyParameters p;
  p.sinadSensitivityUv = 1;
  deriveSensitivityDbw(p, failures);
  // The logarithm of 1 is 0, so this pins the fixed offset between microvolts and dBW by itself.
  EXPECT_EQ(p.sensitivityDbw, -136.9883880615234375f);
}

TEST_F(RangeComputation, RoundingToATenth) {
  struct Case {
    float unrounded;
    float rounded;
  };
  const Case cases[] = {
      {2.25f, 2.3f},                   // exactly half way: up
      {2.35f, 2.3f},                   // stored as 2.349999904632568359375
      {7.45f, 7.4f},                   // stored just below the half way point
      {12.35f, 12.4f},                 // stored as 12.3500003814697265625
      {0.049f, 0.0f},                  // below 0.05
      {0.05f, 0.1f},                   // the single nearest 0.05 lies above it
      {30.55948638916015625f, 30.6f},  // the worked example
      {0.0f, 0.0f},                    //
      {FLT_MAX, FLT_MAX},              // cannot fail
  };
  // Pins the value the second case rests on. Ten times it is 23.49999904632568, just short of
  // 23.5, so it goes down to 2.3. In single arithmetic that product would be a tie, round to 23.5
  // and end as 2.4.
  EXPECT_EQ(2.35f, 2.349999904632568359375f);
  for (const Case& c : cases) {
    // The rounded value is still extended, where 23 / 10 differs from 2.3f, so it has to be
    // narrowed before the bits can match.
    EXPECT_EQ(bitsOf(storeSingle(roundToTenthMile(c.unrounded), failures)), bitsOf(c.rounded))
        << c.unrounded;
  }
  EXPECT_EQ(failures.pendingFailure(), 0);
}

TEST_F(RangeComputation, WholeExponentsGiveThePowerOfTenRoundedOnce) {
  // These whole exponents span the single range: 1e38 lies below FLT_MAX, and 1e-45 is nearest to
  // the smallest subnormal. The comparison is made in extended precision, so error built up by
  // repeated multiplication would show even where a single would hide it.
  for (int k = -45; k <= 38; ++k) {
    const std::string decimal = "1e" + std::to_string(k);
    EXPECT_EQ(powerOfTen(k, failures), std::strtold(decimal.c_str(), nullptr)) << k;
  }
  EXPECT_EQ(powerOfTen(-2, failures), 1.0L / 100);
  // 5^27 is about 7.45e18 and fits in a 64-bit significand, so 1e27 is exact in the extended
  // format.
  EXPECT_EQ(powerOfTen(27, failures), 1e27L);
  EXPECT_EQ(failures.pendingFailure(), 0);
}

// The stored power of a fractional exponent is the single nearest the library's powl,
// as before its cheaper route: a sample of every 4099th single-precision exponent from
// -50 to 50 (tools/exactness-check compares all of them), and the edges of the single
// range, where the range overflows (about 38.53) and where it underflows to 0.
TEST_F(RangeComputation, FractionalExponentsStoreThePowerOfPowl) {
  // Swallows the reports, since exponents past the upper edge overflow on purpose.
  struct SilentReport final : FailureReport {
    void reportFailure(int /*errorNumber*/, int /*location*/) override {}
  } report;
  std::vector<float> exponents;
  // Positive singles sort in the same order as their bit patterns, so stepping through the bits
  // samples each power of two equally, subnormals included. It gives about 271,000 patterns, and
  // each is used with both signs.
  for (std::uint32_t bits = 0; bits < std::bit_cast<std::uint32_t>(50.0f); bits += 4099) {
    exponents.push_back(std::bit_cast<float>(bits));
    exponents.push_back(-std::bit_cast<float>(bits));
  }
  // The decimal logarithms of FLT_MAX, of the smallest subnormal 2^-149, and of half of it,
  // 2^-150, below which the stored result is 0.
  for (const float edge : {38.5318394f, -44.8534698f, -45.1544991f}) {
    float x = edge;
    for (int step = 0; step < 200; ++step) x = std::nextafter(x, 0.0f);
    // After 200 steps toward zero, 400 values are taken outward, which covers both sides of the
    // edge. Aiming at twice the edge moves away from zero for either sign.
    for (int step = 0; step < 400; ++step, x = std::nextafter(x, 2 * edge)) exponents.push_back(x);
  }
  for (const float x : exponents) {
    // A pending failure would outlast its exponent, so each one gets its own object.
    RunFailures fresh(report);
    const float stored = storeSingle(powerOfTen(x, fresh), fresh);
    const float expected = static_cast<float>(std::pow(10.0L, static_cast<long double>(x)));
    ASSERT_EQ(bitsOf(stored), bitsOf(expected)) << "10^" << x;
    // Overflow must store infinity and leave overflowError pending, while underflow to 0 must
    // leave nothing pending.
    ASSERT_EQ(fresh.pendingFailure(), std::isinf(expected) ? overflowError : 0) << "10^" << x;
  }
}

TEST_F(RangeComputation, ExtremeLogarithmsOfTheRange) {
  StudyParameters p = firstWorkedExample();
  recomputeRange(p, failures);
  // A hopeless link: 10^x underflows far below the extended range, range 0, no failure.
  p.txAntennaGainDb = -1e30f;
  computeRange(p, failures);
  // Each dB of gain moves the logarithm by 1/40, so -1e30 dB brings it to about -2.5e28.
  EXPECT_LT(p.logRangeMiles, -1e28f);
  EXPECT_EQ(p.rangeMiles, 0.0f);
  // At the edges of the extended range: whole exponents and others.
  EXPECT_EQ(powerOfTen(-4000, failures), std::strtold("1e-4000", nullptr));
  // The smallest extended subnormal is near 3.6e-4951, so this result is 0. The next exponent is
  // also far too large for any integer type, yet must give 0 as well.
  EXPECT_EQ(powerOfTen(-5000, failures), 0.0L);
  EXPECT_EQ(powerOfTen(-1e30L, failures), 0.0L);
  EXPECT_EQ(powerOfTen(4932, failures), std::strtold("1e4932", nullptr));
  // This has to be checked before the deliberate overflow below, which leaves its number pending.
  EXPECT_EQ(failures.pendingFailure(), 0);
  // A power beyond the extended range is an overflow.
  powerOfTen(4933, failures);
  EXPECT_EQ(failures.pendingFailure(), overflowError);
}

TEST_F(RangeComputation, RerunWithoutChangeIsIdentical) {
  StudyParameters p = secondWorkedExample();
  recomputeRange(p, failures);
  const StudyParameters first = p;
  // The second run starts with the derived fields already filled, so a step that read an old
  // result instead of the entered values would change the bits.
  recomputeRange(p, failures);
  EXPECT_EQ(bitsOf(p.txPowerDbw), bitsOf(first.txPowerDbw));
  EXPECT_EQ(bitsOf(p.sensitivityDbw), bitsOf(first.sensitivityDbw));
  EXPECT_EQ(bitsOf(p.effectiveTxHeightFt), bitsOf(first.effectiveTxHeightFt));
  EXPECT_EQ(bitsOf(p.logRangeMiles), bitsOf(first.logRangeMiles));
  EXPECT_EQ(bitsOf(p.rangeMiles), bitsOf(first.rangeMiles));
}

TEST_F(RangeComputation, NegativeHeightsWithPositiveProductGiveARange) {
  StudyParameters p = firstWorkedExample();
  p.rxAntennaHeightFt = -6;
  p.terrainElevationFt = 1500;  // effective height -300
  // The two negative heights multiply to -300 * -6 = 1800, a positive argument for the logarithm.
  // One negative height alone is an invalid operation, as the failure table shows.
  recomputeRange(p, failures);
  EXPECT_EQ(p.effectiveTxHeightFt, -300.0f);
  EXPECT_EQ(p.rangeMiles, 30.6f);
}

TEST_F(RangeComputation, EffectiveHeightSumStaysInExtended) {
  // Done in single arithmetic the first sum would overflow; in extended it does not.
  StudyParameters p = firstWorkedExample();
  p.txSiteElevationFt = 3e38f;
  p.txAntennaHeightFt = 3e38f;
  p.terrainElevationFt = 3e38f;
  p.rxAntennaHeightFt = 1e-30f;
  // The first sum is 6e38, above FLT_MAX, and subtracting the terrain brings it back to 3e38
  // before the store. The tiny receiver height keeps the product of the heights near 3e8.
  recomputeRange(p, failures);
  EXPECT_EQ(p.effectiveTxHeightFt, 3e38f);
}

TEST_F(RangeComputation, EffectiveHeightAtTheLargestSingle) {
  // FLT_MAX + 2^102 rounds to FLT_MAX: no overflow. FLT_MAX + 2^103 lies half way to
  // 2^128 and rounds to even, beyond the single range.
  StudyParameters p = firstWorkedExample();
  p.txSiteElevationFt = FLT_MAX;
  // Singles just below 2^128 lie 2^104 apart, so this adds a quarter of a step and the later 2^103
  // adds half of one.
  p.txAntennaHeightFt = std::ldexp(1.0f, 102);
  p.terrainElevationFt = 0;
  p.rxAntennaHeightFt = 1e-30f;
  p.frequencyMhz = 1e30f;
  recomputeRange(p, failures);
  EXPECT_EQ(p.effectiveTxHeightFt, FLT_MAX);
  p.txAntennaHeightFt = std::ldexp(1.0f, 103);
  EXPECT_TRUE(testing::endsTheRun([&] { computeRange(p, failures); }, overflowError,
                                  checkPlace::effectiveHeightStore));
}

// Which derivation fails, with which number at which place, and what was stored
// before the failure.
struct FailureCase {
  const char* what;
  std::function<void(StudyParameters&)> change;
  void (*operation)(StudyParameters&, RunFailures&);
  int errorNumber;
  int location;
  // Runs after the failure and looks for the -7 markers: a field that still holds -7 was not
  // reached.
  std::function<void(const StudyParameters&)> storedBefore;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class FailureTable : public RangeComputation, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTable, EndsTheRunAtTheDerivationsStore) {
  const FailureCase& c = GetParam();
  StudyParameters p = firstWorkedExample();
  // This must come before the change, because the changed input would already fail here.
  recomputeRange(p, failures);
  // Mark the derived fields so that a store shows.
  p.txPowerDbw = p.sensitivityDbw = p.effectiveTxHeightFt = p.logRangeMiles = p.rangeMiles = -7;
  c.change(p);
  EXPECT_TRUE(testing::endsTheRun([&] { c.operation(p, failures); }, c.errorNumber, c.location))
      << c.what;
  c.storedBefore(p);
  // The error line stands below one empty line.
  EXPECT_EQ(std::string(console.screen().row(1)).substr(0, 5), "Error") << c.what;
}

// Checks nothing. It stands for cases that make no claim about earlier stores, not for a proof
// that none took place.
void nothingStored(const StudyParameters&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTable,
    ::testing::Values(
        FailureCase{"power 0", [](StudyParameters& p) { p.txPowerWatts = 0; }, deriveTxPowerDbw,
                    invalidOperationError, checkPlace::txPowerDbwStore, nothingStored},
        FailureCase{"power -0", [](StudyParameters& p) { p.txPowerWatts = -0.0f; },
                    deriveTxPowerDbw, invalidOperationError, checkPlace::txPowerDbwStore,
                    nothingStored},
        FailureCase{"negative power in a rerun", [](StudyParameters& p) { p.txPowerWatts = -5; },
                    recomputeRange, invalidOperationError, checkPlace::txPowerDbwStore,
                    [](const StudyParameters& p) { EXPECT_EQ(p.sensitivityDbw, -7.0f); }},
        FailureCase{"sensitivity 0 in a rerun",
                    [](StudyParameters& p) { p.sinadSensitivityUv = 0; }, recomputeRange,
                    invalidOperationError, checkPlace::sensitivityDbwStore,
                    [](const StudyParameters& p) {
                      // 20 replaces the marker, so the power level is stored before the
                      // sensitivity fails; the height keeps its -7 because it comes later.
                      EXPECT_EQ(p.txPowerDbw, 20.0f);
                      EXPECT_EQ(p.effectiveTxHeightFt, -7.0f);
                    }},
        FailureCase{"negative sensitivity",
                    [](StudyParameters& p) { p.sinadSensitivityUv = -0.35f; }, deriveSensitivityDbw,
                    invalidOperationError, checkPlace::sensitivityDbwStore, nothingStored},
        FailureCase{"effective height 0", [](StudyParameters& p) { p.terrainElevationFt = 1200; },
                    computeRange, invalidOperationError, checkPlace::logRangeStore,
                    [](const StudyParameters& p) {
                      // 1200 - 1200 is a valid height and is stored; the run ends one step later,
                      // at the logarithm of a zero product.
                      EXPECT_EQ(p.effectiveTxHeightFt, 0.0f);
                      EXPECT_EQ(p.rangeMiles, -7.0f);
                    }},
        FailureCase{"terrain above the antenna",
                    [](StudyParameters& p) { p.terrainElevationFt = 1300; }, computeRange,
                    invalidOperationError, checkPlace::logRangeStore,
                    [](const StudyParameters& p) { EXPECT_EQ(p.effectiveTxHeightFt, -100.0f); }},
        FailureCase{"receiver antenna height 0",
                    [](StudyParameters& p) { p.rxAntennaHeightFt = 0; }, recomputeRange,
                    invalidOperationError, checkPlace::logRangeStore,
                    [](const StudyParameters& p) {
                      EXPECT_EQ(p.txPowerDbw, 20.0f);
                      EXPECT_EQ(p.sensitivityDbw, -146.107025146484375f);
                      EXPECT_EQ(p.effectiveTxHeightFt, 300.0f);
                    }},
        FailureCase{"frequency 0", [](StudyParameters& p) { p.frequencyMhz = 0; }, computeRange,
                    invalidOperationError, checkPlace::logRangeStore,
                    [](const StudyParameters& p) { EXPECT_EQ(p.effectiveTxHeightFt, 300.0f); }},
        FailureCase{"negative frequency and height 0",
                    [](StudyParameters& p) {
                      p.frequencyMhz = -155;
                      p.rxAntennaHeightFt = 0;
                    },
                    computeRange, invalidOperationError, checkPlace::logRangeStore, nothingStored},
        FailureCase{"effective height beyond the single range",
                    [](StudyParameters& p) {
                      // The same sum as in EffectiveHeightSumStaysInExtended, but with no terrain
                      // to subtract, so 6e38 reaches the store and overflows.
                      p.txSiteElevationFt = 3e38f;
                      p.txAntennaHeightFt = 3e38f;
                      p.terrainElevationFt = 0;
                    },
                    computeRange, overflowError, checkPlace::effectiveHeightStore,
                    [](const StudyParameters& p) { EXPECT_EQ(p.logRangeMiles, -7.0f); }},
        FailureCase{"range beyond the single range",
                    [](StudyParameters& p) { p.txAntennaGainDb = 2000; }, computeRange,
                    overflowError, checkPlace::unroundedRangeStore,
                    [](const StudyParameters& p) { EXPECT_GT(p.logRangeMiles, 38.6f); }},
        FailureCase{"range beyond the extended range",
                    [](StudyParameters& p) { p.txAntennaGainDb = 1e30f; }, computeRange,
                    overflowError, checkPlace::unroundedRangeStore,
                    [](const StudyParameters& p) { EXPECT_GT(p.logRangeMiles, 1e28f); }}));

TEST_F(RangeComputation, LargestRangeThatFits) {
  // logRangeMiles of 38.5 stores a range near 3.16e38, below the largest single.
  StudyParameters p = firstWorkedExample();
  recomputeRange(p, failures);
  // Solves for the gain that puts the logarithm at 38.5, at 40 dB per unit on top of the example's
  // 6 dB: 6 + (38.5 - 1.485) * 40 is about 1486.6 dB.
  p.txAntennaGainDb = 6 + (38.5f - p.logRangeMiles) * 40;
  computeRange(p, failures);
  EXPECT_GT(p.logRangeMiles, 38.4f);
  EXPECT_GT(p.rangeMiles, 3e38f);
  // Infinity would pass the comparison above, so it is ruled out separately.
  EXPECT_TRUE(std::isfinite(p.rangeMiles));
}

}  // namespace
}  // namespace rangestudy

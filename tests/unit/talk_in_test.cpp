/*
 * Tests the derivation of the return link, from mobile back to base, out of a computed study, the
 * mobile's power and the base receiver's sensitivity. Each study goes through computed before
 * deriveTalkIn uses it. The outcome is a second range, an imbalance in decibels and the direction
 * that limits the system. Where two calculations must agree exactly, the floats are compared by
 * their bits.
 */
#include "study/talk_in.h"

#include <gtest/gtest.h>

#include <cmath>

#include "study/check_places.h"
#include "study/range_computation.h"
#include "support/computed_study_test.h"
#include "support/run_ending.h"
#include "support/study_examples.h"

namespace rangestudy {
namespace {

using testing::firstWorkedExample;

using testing::bitsOf;

// When the derivation throws, the partly filled result is lost with this local; a test that needs
// it calls deriveTalkIn directly.
TalkIn talkInOf(const StudyParameters& study, float mobileTxPowerWatts,
                float baseSinadSensitivityUv, RunFailures& failures) {
  TalkIn talkIn;
  deriveTalkIn(study, mobileTxPowerWatts, baseSinadSensitivityUv, talkIn, failures);
  return talkIn;
}

class TalkInTest : public testing::ComputedStudyTest {};

TEST_F(TalkInTest, SamePowerAndSensitivityIsBalanced) {
  const StudyParameters study = computed(firstWorkedExample());
  const TalkIn talkIn = talkInOf(study, 100, 0.35f, failures);
  EXPECT_EQ(bitsOf(talkIn.returnLink.logRangeMiles), bitsOf(study.logRangeMiles));
  EXPECT_EQ(bitsOf(talkIn.returnLink.rangeMiles), bitsOf(30.6f));
  EXPECT_EQ(limitingDirectionName(talkIn.limitingDirection.value()), "balanced");
  EXPECT_EQ(bitsOf(talkIn.imbalanceDb), bitsOf(0.0f));
}

TEST_F(TalkInTest, SwappingPowerAndSensitivitySwapsTheRanges) {
  // A 100 W base with a 0.35 uV receiver, a 25 W mobile with a 0.5 uV receiver.
  StudyParameters base = firstWorkedExample();
  const StudyParameters out = computed(base);
  const TalkIn in = talkInOf(out, 25, 0.5f, failures);
  base.txPowerWatts = 25;
  base.sinadSensitivityUv = 0.5f;
  const StudyParameters swappedOut = computed(base);
  const TalkIn swappedIn = talkInOf(swappedOut, 100, 0.35f, failures);

  // The outward range of the swapped study must equal the return range of the first one to the
  // last bit, and the reverse.
  EXPECT_EQ(bitsOf(swappedOut.rangeMiles), bitsOf(in.returnLink.rangeMiles));
  EXPECT_EQ(bitsOf(swappedIn.returnLink.rangeMiles), bitsOf(out.rangeMiles));
  EXPECT_EQ(limitingDirectionName(in.limitingDirection.value()), "talk-in");
  EXPECT_EQ(limitingDirectionName(swappedIn.limitingDirection.value()), "talk-out");
  EXPECT_EQ(swappedIn.imbalanceDb, -in.imbalanceDb);
  // 6.02 dB of power and 3.10 dB of sensitivity.
  EXPECT_NEAR(in.imbalanceDb, 10 * std::log10(4.0) + 20 * std::log10(0.5 / 0.35), 1e-4);
  // A positive imbalance, here about 9.12 dB, means the return link is the weaker one, in keeping
  // with "talk-in" above.
  EXPECT_GT(in.imbalanceDb, 0);
}

TEST_F(TalkInTest, EqualRoundedRangesAreBalancedWhateverTheDecibels) {
  const StudyParameters study = computed(firstWorkedExample());
  // 99.9 W instead of 100 W is only about 0.004 dB less. The rounded range does not change, and
  // the direction is judged by that, not by the sign of the imbalance.
  const TalkIn talkIn = talkInOf(study, 99.9f, 0.35f, failures);
  EXPECT_EQ(talkIn.returnLink.rangeMiles, study.rangeMiles);
  EXPECT_EQ(limitingDirectionName(talkIn.limitingDirection.value()), "balanced");
  EXPECT_GT(talkIn.imbalanceDb, 0);
}

TEST_F(TalkInTest, FailuresOfTheReturnLinkHaveTheirOwnPlaces) {
  const StudyParameters study = computed(firstWorkedExample());
  // Only the first recorded failure counts, so the failing runs take their failures from fresh()
  // instead of sharing the fixture's.
  EXPECT_TRUE(testing::endsTheRun([&] { talkInOf(study, 0, 0.35f, fresh().failures); },
                                  invalidOperationError, checkPlace::talkInTxPowerDbwStore));
  // The power level of the return link is stored; nothing of the study's own is copied.
  TalkIn failed;
  EXPECT_TRUE(testing::endsTheRun([&] { deriveTalkIn(study, 25, -1, failed, fresh().failures); },
                                  invalidOperationError, checkPlace::talkInSensitivityDbwStore));
  EXPECT_NEAR(failed.returnLink.txPowerDbw, 13.9794, 1e-4);
  // The run ended before these fields were reached, so they keep their initial state: NaN and no
  // direction.
  EXPECT_TRUE(std::isnan(failed.returnLink.rangeMiles));
  EXPECT_FALSE(failed.limitingDirection);
  // A link of about 10^10 miles whose return link is 1156 dB stronger: 10^39 miles.
  StudyParameters strong = firstWorkedExample();
  strong.txAntennaGainDb = 346;
  const StudyParameters strongStudy = computed(strong);
  // At 40 dB for each factor of ten in range, 1156 dB adds nearly 29 powers of ten. The
  // sensitivity 1e-40 is a subnormal single, so the case depends on such values not being flushed
  // to zero.
  EXPECT_TRUE(testing::endsTheRun([&] { talkInOf(strongStudy, 3e38f, 1e-40f, fresh().failures); },
                                  overflowError, checkPlace::talkInUnroundedRangeStore));
}

}  // namespace
}  // namespace rangestudy

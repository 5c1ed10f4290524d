#include "study/target_requirements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "study/check_places.h"
#include "study/range_computation.h"
#include "support/computed_study_test.h"
#include "support/run_ending.h"
#include "support/study_examples.h"

namespace rangestudy {
namespace {

using testing::firstWorkedExample;
using testing::secondWorkedExample;

TargetRequirements requirementsAt(const StudyParameters& study, float targetMiles,
                                  RunFailures& failures) {
  TargetRequirements required;
  deriveTargetRequirements(study, targetMiles, required, failures);
  return required;
}

class TargetRequirementsTest : public testing::ComputedStudyTest {};

TEST_F(TargetRequirementsTest, TypicalStudyAtFortyMiles) {
  const StudyParameters study = computed(firstWorkedExample());
  const TargetRequirements required = requirementsAt(study, 40, failures);
  EXPECT_NEAR(required.marginDb, -4.677, 0.001);
  EXPECT_NEAR(required.txPowerWatts, 293.5, 0.1);
  EXPECT_NEAR(required.txAntennaHeightFt, 414.0, 0.5);  // effective height about 514 ft
  EXPECT_NEAR(required.sinadSensitivityUv, 0.2043, 0.0001);
  EXPECT_EQ(failures.pendingFailure(), 0);
}

TEST_F(TargetRequirementsTest, MarginSignAndTwelveDecibelsPerDoubling) {
  const StudyParameters study = computed(firstWorkedExample());
  const float unrounded = unroundedRange(study);
  EXPECT_GT(requirementsAt(study, 30, failures).marginDb, 0);
  EXPECT_LT(requirementsAt(study, 31, failures).marginDb, 0);
  EXPECT_NEAR(requirementsAt(study, unrounded, failures).marginDb, 0, 1e-5);
  const float perDoubling = 40 * std::log10(2.0f);  // 12.0412 dB
  for (const float target : {0.25f, 1.0f, 10.0f, 40.0f, 1000.0f}) {
    const float here = requirementsAt(study, target, failures).marginDb;
    const float twiceAsFar = requirementsAt(study, 2 * target, failures).marginDb;
    EXPECT_NEAR(here - twiceAsFar, perDoubling, 1e-4) << target << " miles";
  }
}

// A required value put back in place of its parameter, with everything else unchanged.
struct FeedBack {
  const char* parameter;
  std::function<void(StudyParameters&, const TargetRequirements&)> apply;
};

const std::vector<FeedBack> feedBacks = {
    {"power",
     [](StudyParameters& s, const TargetRequirements& r) { s.txPowerWatts = r.txPowerWatts; }},
    {"tower height",
     [](StudyParameters& s, const TargetRequirements& r) {
       s.txAntennaHeightFt = r.txAntennaHeightFt;
     }},
    {"sensitivity",
     [](StudyParameters& s, const TargetRequirements& r) {
       s.sinadSensitivityUv = r.sinadSensitivityUv;
     }},
};

// The studies tried: the two worked examples, a site that is nearly high enough by itself
// (the range then hangs on the last units of a small effective height), and a poor link.
std::vector<StudyParameters> feedBackStudies() {
  StudyParameters nearlyHighEnough = firstWorkedExample();
  nearlyHighEnough.txSiteElevationFt = 1895;
  nearlyHighEnough.txAntennaHeightFt = 10;
  nearlyHighEnough.terrainElevationFt = 1900;  // effective height 5 ft
  StudyParameters poorLink = secondWorkedExample();
  poorLink.txPowerWatts = 0.1f;
  poorLink.sinadSensitivityUv = 20;
  return {firstWorkedExample(), secondWorkedExample(), nearlyHighEnough, poorLink};
}

// Each required value, fed back through the study's own computation, gives an unrounded
// range within one part in 10^5 of the target. For the tower the allowance grows by what
// one unit in the last place of the stored tower height and of the stored effective
// height moves the range (the range goes with the square root of the effective height).
TEST_F(TargetRequirementsTest, RequiredValuesFedBackReachTheTarget) {
  double largestError = 0;
  double largestTowerError = 0;  // where one unit of a stored height moves the range more
  for (const StudyParameters& entered : feedBackStudies()) {
    const StudyParameters study = computed(entered);
    for (const float target : {0.05f, 0.7f, 5.0f, 12.5f, 30.0f, 40.0f, 57.3f, 400.0f}) {
      const TargetRequirements required = requirementsAt(study, target, failures);
      for (const FeedBack& feedBack : feedBacks) {
        StudyParameters changed = entered;
        feedBack.apply(changed, required);
        recomputeRange(changed, failures);
        const double error = std::fabs(unroundedRange(changed) / target - 1.0);
        double allowed = 1e-5;
        const bool tower = std::string(feedBack.parameter) == "tower height";
        if (tower) {
          const double ulps = std::nextafter(std::fabs(changed.txAntennaHeightFt), INFINITY) -
                              std::fabs(changed.txAntennaHeightFt) +
                              std::nextafter(std::fabs(changed.effectiveTxHeightFt), INFINITY) -
                              std::fabs(changed.effectiveTxHeightFt);
          allowed += 0.5 * ulps / std::fabs(changed.effectiveTxHeightFt);
        }
        double& largest = tower ? largestTowerError : largestError;
        largest = std::max(largest, error);
        EXPECT_LE(error, allowed) << feedBack.parameter << " at " << target << " miles, "
                                  << entered.txPowerWatts << " W study";
      }
    }
  }
  EXPECT_EQ(failures.pendingFailure(), 0);
  std::cout << "largest feed-back error " << largestError << ", of a tower height "
            << largestTowerError << '\n';
  RecordProperty("largest_feed_back_error", std::to_string(largestError));
  RecordProperty("largest_tower_feed_back_error", std::to_string(largestTowerError));
}

TEST_F(TargetRequirementsTest, TowerOfZeroOrLessWhenTheSiteIsHighEnough) {
  const StudyParameters study = computed(firstWorkedExample());
  // 5 miles needs an effective height of about 8 ft; the site is already 100 ft above
  // the terrain.
  const TargetRequirements required = requirementsAt(study, 5, failures);
  EXPECT_LT(required.txAntennaHeightFt, 0);
  EXPECT_NEAR(required.txAntennaHeightFt, -92, 1);
}

TEST_F(TargetRequirementsTest, FailuresAtTheirPlaces) {
  const StudyParameters study = computed(firstWorkedExample());
  EXPECT_TRUE(testing::endsTheRun([&] { requirementsAt(study, 0, fresh().failures); },
                                  invalidOperationError, checkPlace::marginStore));
  EXPECT_TRUE(testing::endsTheRun([&] { requirementsAt(study, -3, fresh().failures); },
                                  invalidOperationError, checkPlace::marginStore));
  // 10^30 miles needs about 10^116 W, beyond the single range; the margin stays stored.
  TargetRequirements far;
  EXPECT_TRUE(
      testing::endsTheRun([&] { deriveTargetRequirements(study, 1e30f, far, fresh().failures); },
                          overflowError, checkPlace::requiredPowerStore));
  EXPECT_NEAR(far.marginDb, 40 * (study.logRangeMiles - 30), 1e-3);
  EXPECT_TRUE(std::isinf(far.txPowerWatts));  // the store that failed
  EXPECT_TRUE(std::isnan(far.txAntennaHeightFt));
  // 10^-30 miles: the sensitivity would be about 10^62 uV.
  EXPECT_TRUE(testing::endsTheRun([&] { requirementsAt(study, 1e-30f, fresh().failures); },
                                  overflowError, checkPlace::requiredSensitivityStore));
  // 10^-11 miles, a margin of about 500 dB: the power underflows to 0 W, which is no
  // failure, and the other values are stored.
  const TargetRequirements near = requirementsAt(study, 1e-11f, failures);
  EXPECT_EQ(near.txPowerWatts, 0.0f);
  EXPECT_GT(near.sinadSensitivityUv, 1e20f);
  EXPECT_EQ(failures.pendingFailure(), 0);
}

}  // namespace
}  // namespace rangestudy

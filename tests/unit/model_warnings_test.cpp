/*
 * Checks which warning keywords modelWarnings() gives for a study, with values on both sides of
 * each limit. The table rows fill in only the fields that the warnings depend on and skip the
 * range computation. The last test computes the range of a worked example first and then asks for
 * its warnings.
 */
#include "study/model_warnings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "study/range_computation.h"
#include "support/study_examples.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

// A computed study stands in the record as these fields: the band, the frequency, the two
// heights and the range as shown. Horizon of the base case: sqrt(2 50) + sqrt(2 8) = 14
// miles; its free-space crossing 50 8 / 10^4.021 = 0.0381 miles.
struct WarningCase {
  const char* what;
  float bandNumber;
  float frequencyMhz;
  float effectiveTxHeightFt;
  float rxAntennaHeightFt;
  float rangeMiles;
  // Passed beside the study, not in it; empty means there is no talk-in range to check. A talk-in
  // range past a limit brings the warning even when rangeMiles is within it.
  std::optional<float> talkInRangeMiles;
  // The keywords parted by single spaces, in a fixed order: model, band, horizon, free space. An
  // empty text means no warning.
  const char* warnings;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's description
// in a failure instead of the raw bytes of the struct.
void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.what; }

class ModelWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(ModelWarnings, KeywordsInTheirOrder) {
  const WarningCase& c = GetParam();
  StudyParameters study;
  study.bandNumber = c.bandNumber;
  study.frequencyMhz = c.frequencyMhz;
  study.effectiveTxHeightFt = c.effectiveTxHeightFt;
  study.rxAntennaHeightFt = c.rxAntennaHeightFt;
  study.rangeMiles = c.rangeMiles;
  EXPECT_EQ(modelWarnings(study, c.talkInRangeMiles), c.warnings);
}

// A value exactly on a limit gives no warning: 30 and 1000 MHz are inside the model, and 14 miles
// is at the horizon, not beyond it. Band 2.5 has no band range, which lets its rows test the model
// limit alone. The free-space rows raise the transmitter to 500 feet, which moves the crossing to
// 500 8 / 10^4.021 = 0.381 miles, so 0.3 lies below it and 0.4 above. In the last row the range of
// 0 brings the free-space warning and the talk-in range of 14.1 the horizon warning.
INSTANTIATE_TEST_SUITE_P(
    BothSidesOfEachLimit, ModelWarnings,
    ::testing::Values(
        WarningCase{"inside everything", 2, 155, 50, 8, 10, {}, ""},
        WarningCase{"model, 30 MHz", 1, 30, 50, 8, 10, {}, ""},
        WarningCase{"model, below 30 MHz", 1, 29.99f, 50, 8, 10, {}, "frequency-outside-model"},
        WarningCase{"model, 1000 MHz", 2.5f, 1000, 50, 8, 10, {}, ""},
        WarningCase{
            "model, above 1000 MHz", 2.5f, 1000.01f, 50, 8, 10, {}, "frequency-outside-model"},
        WarningCase{"model and band, 2400 MHz",
                    4,
                    2400,
                    50,
                    8,
                    10,
                    {},
                    "frequency-outside-model frequency-outside-band"},
        WarningCase{"band 1 from 25", 1, 25, 50, 8, 10, {}, "frequency-outside-model"},
        WarningCase{"band 1 below 25",
                    1,
                    24.9f,
                    50,
                    8,
                    10,
                    {},
                    "frequency-outside-model frequency-outside-band"},
        WarningCase{"band 1 to 54", 1, 54, 50, 8, 10, {}, ""},
        WarningCase{"band 1 above 54", 1, 54.1f, 50, 8, 10, {}, "frequency-outside-band"},
        WarningCase{"band 2 from 130", 2, 130, 50, 8, 10, {}, ""},
        WarningCase{"band 2 below 130", 2, 129.9f, 50, 8, 10, {}, "frequency-outside-band"},
        WarningCase{"band 2 to 180", 2, 180, 50, 8, 10, {}, ""},
        WarningCase{"band 2 above 180", 2, 180.1f, 50, 8, 10, {}, "frequency-outside-band"},
        WarningCase{"band 3 from 400", 3, 400, 50, 8, 10, {}, ""},
        WarningCase{"band 3 below 400", 3, 399.9f, 50, 8, 10, {}, "frequency-outside-band"},
        WarningCase{"band 3 to 520", 3, 520, 50, 8, 10, {}, ""},
        WarningCase{"band 3 above 520", 3, 520.1f, 50, 8, 10, {}, "frequency-outside-band"},
        WarningCase{"band 4 from 800", 4, 800, 50, 8, 10, {}, ""},
        WarningCase{"band 4 below 800", 4, 799.9f, 50, 8, 10, {}, "frequency-outside-band"},
        WarningCase{"band 4 to 900", 4, 900, 50, 8, 10, {}, ""},
        WarningCase{"band 4 above 900", 4, 900.1f, 50, 8, 10, {}, "frequency-outside-band"},
        WarningCase{"no whole band, no band range", 2.5f, 451, 50, 8, 10, {}, ""},
        WarningCase{"at the horizon", 2, 155, 50, 8, 14, {}, ""},
        WarningCase{"beyond the horizon", 2, 155, 50, 8, 14.1f, {}, "beyond-radio-horizon"},
        WarningCase{"talk-in beyond the horizon", 2, 155, 50, 8, 10, 14.1f, "beyond-radio-horizon"},
        WarningCase{
            "negative heights have no horizon", 2, 155, -50, -8, 0.1f, {}, "beyond-radio-horizon"},
        WarningCase{"above the free-space crossing", 2, 155, 50, 8, 0.1f, {}, ""},
        WarningCase{
            "below the free-space crossing", 2, 155, 500, 8, 0.3f, {}, "below-free-space-loss"},
        WarningCase{"talk-in below the free-space crossing", 2, 155, 500, 8, 0.4f, 0.3f,
                    "below-free-space-loss"},
        WarningCase{"range 0", 2, 155, 50, 8, 0, {}, "below-free-space-loss"},
        WarningCase{"all four", 3, 2400, 50, 8, 0, 14.1f,
                    "frequency-outside-model frequency-outside-band beyond-radio-horizon "
                    "below-free-space-loss"}),
    [](const ::testing::TestParamInfo<WarningCase>& info) {
      // Test names may hold only letters, digits and underscores, so spaces become underscores and
      // other characters are dropped: "model, 30 MHz" gives "model_30_MHz". The names must stay
      // different after that.
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))
          name += *c;
        if (*c == ' ') name += '_';
      }
      return name;
    });

TEST(ModelWarningsOfTheTypicalStudy, BeyondTheRadioHorizonOnly) {
  testing::StudyHarness harness;
  StudyParameters study = testing::firstWorkedExample();
  // Has to come before modelWarnings(), which judges the range stored in the study.
  recomputeRange(study, harness.failures);
  // The horizon is sqrt(2 300) + sqrt(2 6), with 300 feet of effective height.
  EXPECT_EQ(modelWarnings(study), "beyond-radio-horizon");  // 30.6 beyond 27.96 miles
  // The range is not computed again, so the horizon warning stays and the two frequency warnings
  // join it.
  study.frequencyMhz = 2400;
  EXPECT_EQ(modelWarnings(study),
            "frequency-outside-model frequency-outside-band beyond-radio-horizon");
}

}  // namespace
}  // namespace rangestudy

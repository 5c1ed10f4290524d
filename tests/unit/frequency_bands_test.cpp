/*
 * Checks which band numbers are accepted, which find a row of the band table, and what the row
 * puts into the study parameters. Acceptance and lookup differ: a fraction such as 2.5 is accepted
 * but finds no row, and the parameters then keep their earlier allowance and name.
 */
#include "study/frequency_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rangestudy {
namespace {

TEST(FrequencyBands, WholeBandsGiveAllowanceAndName) {
  struct Case {
    float number;
    float allowanceDb;
    const char* name;
  };
  for (const Case c : {Case{1, 11, "VHF low-band"}, Case{2, 14, "VHF high-band"},
                       Case{3, 17, "UHF (450 MHz)"}, Case{4, 19, "850 MHz"}}) {
    StudyParameters p;
    p.bandNumber = c.number;
    applyBandAllowance(p);
    deriveBandName(p);
    EXPECT_EQ(p.bandFactorDb, c.allowanceDb) << c.number;
    EXPECT_EQ(p.bandName, c.name) << c.number;
    // Stops here on a null pointer, which the next check would dereference.
    ASSERT_NE(findFrequencyBand(c.number), nullptr);
    EXPECT_EQ(findFrequencyBand(c.number)->reportSentence,
              std::string("Frequency range is ") + c.name + ".");
  }
}

TEST(FrequencyBands, AcceptanceAndLookupOfStoredValues) {
  struct Case {
    float stored;
    bool accepted;
    int band;  // 0: no row
  };
  // Near 4 the next float is about 4.8E-7 higher, so 4.0000001 becomes 4; near 1 the step is about
  // 1.2E-7, so 1.0000001 stays above 1.
  const Case cases[] = {
      {1, true, 1},
      {4, true, 4},
      {2.5f, true, 0},
      {static_cast<float>(4.0000001), true, 4},  // rounds to exactly 4
      {static_cast<float>(4.000001), false, 0},  // rounds above 4
      {static_cast<float>(1.0000001), true, 0},  // stored just above 1
      {0, false, 0},
      {0.5f, false, 0},
      {4.5f, false, 0},
      {5, false, 0},
      {-1, false, 0},
      {-0.0f, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isAcceptedBandNumber(c.stored), c.accepted) << c.stored;
    const FrequencyBand* band = findFrequencyBand(c.stored);
    EXPECT_EQ(band == nullptr ? 0 : band->number, c.band) << c.stored;
  }
}

TEST(FrequencyBands, FractionKeepsTheLastWholeBand) {
  // With no earlier band, the defaults remain.
  StudyParameters p;
  p.bandNumber = 2.5f;
  applyBandAllowance(p);
  deriveBandName(p);
  EXPECT_EQ(p.bandFactorDb, 0.0f);
  EXPECT_EQ(p.bandName, "");

  // Band 2 leaves 14 dB and its name, which 2.5 must not clear.
  p.bandNumber = 2;
  applyBandAllowance(p);
  deriveBandName(p);
  p.bandNumber = 2.5f;
  applyBandAllowance(p);
  deriveBandName(p);
  EXPECT_EQ(p.bandFactorDb, 14.0f);
  EXPECT_EQ(p.bandName, "VHF high-band");
}

}  // namespace
}  // namespace rangestudy

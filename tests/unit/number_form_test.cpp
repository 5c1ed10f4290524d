#include "console/number_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace rangestudy {
namespace {

// One value as stored in single precision and its display form.
struct DisplayCase {
  float value;
  const char* form;
};

// The table of the display form, with its two longest shapes (19 characters in fixed
// notation, 24 in exponent notation) and the edges of the notation ranges.
const DisplayCase displayCases[] = {
    {0.0f, " 0 "},
    {-0.0f, " 0 "},
    {1.0f, " 1 "},
    {-1.0f, "-1 "},
    {100000.0f, " 100000 "},
    {1234567.0f, " 1234567 "},
    {12345678.0f, " 12345678 "},
    {123456789.0f, " 123456792 "},
    {10000000000.0f, " 10000000000 "},
    {0.5f, " .5 "},
    {-2.5f, "-2.5 "},
    {0.35f, " .3499999940395355 "},
    {0.1f, " .1000000014901161 "},
    {12.3f, " 12.30000019073486 "},
    {23.4f, " 23.39999961853027 "},
    {45.6f, " 45.59999847412109 "},
    {7.07f, " 7.070000171661377 "},
    {99999.99f, " 99999.9921875 "},
    {1234567.8f, " 1234567.75 "},
    {0.0625f, " 6.25E-002 "},
    {0.05f, " 5.000000074505806E-002 "},
    {0.0001f, " 9.999999747378752E-005 "},
    {1E-07f, " 1.000000011686097E-007 "},
    {-0.001f, "-1.000000047497451E-003 "},
    {1E+16f, " 1.000000027256422E+016 "},
    {1E+20f, " 1.000000020040877E+020 "},
    {3.4E+38f, " 3.399999952144364E+038 "},
    // An exact tie in the rounding to a whole number goes to the even neighbour.
    {1.0f + 0x1p-16f, " 1.000015258789062 "},
    // The largest whole number with sixteen digits, still in fixed notation.
    {9007199254740992.0f, " 9007199254740992 "},
    {std::numeric_limits<float>::max(), " 3.402823466385289E+038 "},
    // Values below the normal range (only typed answers reach them).
    {std::numeric_limits<float>::min(), " 1.175494350822288E-038 "},
    {std::numeric_limits<float>::denorm_min(), " 1.401298464324817E-045 "},
    {-std::numeric_limits<float>::denorm_min(), "-1.401298464324817E-045 "},
    // Subnormals with their leading bit at several places, and the largest of them.
    {0x1.8p-148f, " 4.203895392974451E-045 "},
    {0x1p-140f, " 7.174648137343063E-043 "},
    {0x1.8p-131f, " 5.510129769479473E-040 "},
    {0x1.fffffcp-127f, " 1.175494210692441E-038 "},
    // Just below a power of ten, where the decimal exponent's estimate is one too low,
    // and sixteen digits whose second eight are all zeros.
    {0.099999994f, " 9.999999403953552E-002 "},
    {999999.94f, " 999999.9375 "},
    {1e15f, " 999999986991104 "},
    {100000000.0f, " 100000000 "},
};

TEST(NumberFormTest, ShowsSixteenDigitsOfTheStoredValue) {
  for (const DisplayCase& c : displayCases) {
    EXPECT_EQ(formatNumber(c.value), c.form) << "value " << c.value;
  }
}

TEST(NumberFormTest, ValueThatIsNotFiniteHasNoForm) {
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::infinity()), "");
  EXPECT_EQ(formatNumber(-std::numeric_limits<float>::infinity()), "");
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::quiet_NaN()), "");
}

}  // namespace
}  // namespace rangestudy

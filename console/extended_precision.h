// The extended format that the study's arithmetic and the display form are exact in:
// x86-64 long double, a 64-bit significand, round to nearest with ties to even. Every
// file that computes a stored or shown value in it includes this header, so a build
// for a platform whose long double is narrower stops here.
#pragma once

#include <limits>

namespace rangestudy {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the study's arithmetic and the display form need the 64-bit-significand "
              "extended format");

}  // namespace rangestudy

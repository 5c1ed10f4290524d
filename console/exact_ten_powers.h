// The powers of ten that are exact doubles: 10^0 to 10^22 (5^22 < 2^53, so each is a
// whole number of at most 53 bits times a power of two). One multiply or divide by one
// of them is correctly rounded; the number conversions take them from here.
#pragma once

#include <array>

namespace rangestudy {

inline constexpr std::array<double, 23> exactDoubleTenPowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace rangestudy

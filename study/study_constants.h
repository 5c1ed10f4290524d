// The constants that turn the study's entered units into levels and back: shared by the
// range computation and the values derived from its results.
#pragma once

#include "console/extended_precision.h"

namespace rangestudy {

// ln 10, correctly rounded to extended precision.
inline constexpr Extended ln10 = 2.302585092994045684017991454684364207601L;
// Microvolts to volts: the extended value nearest 10^-6.
inline constexpr Extended oneMillionth = 1e-6L;
// Volts to the square root of watts into 50 ohms: the double nearest 7.07, widened.
inline constexpr Extended sqrtFiftyOhms = 7.07;
// The path loss grows by 40 dB per tenfold distance.
inline constexpr Extended dbPerTenfoldDistance = 40;

// A stored single value widened exactly.
inline Extended widen(float value) { return value; }

}  // namespace rangestudy

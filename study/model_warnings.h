// Where the modified Egli model stops holding: the warnings a computed study gets, as
// keywords in a fixed order.
#pragma once

#include <optional>
#include <string>

#include "study/study_parameters.h"

namespace rangestudy {

// The keywords of a computed study, separated by one blank, in this order; empty when
// none applies:
//   frequency-outside-model  frequencyMhz below 30 or above 1000
//   frequency-outside-band   a whole band number and a frequency outside its range
//                            (1: 25-54, 2: 130-180, 3: 400-520, 4: 800-900 MHz)
//   beyond-radio-horizon     a range as shown (rangeMiles, or the talk-in range when
//                            given) beyond the 4/3-earth radio horizon,
//                            sqrt(2 effectiveTxHeightFt) + sqrt(2 rxAntennaHeightFt)
//                            miles; a height of 0 or less adds nothing to the horizon
//   below-free-space-loss    a range as shown below effectiveTxHeightFt rxAntennaHeightFt
//                            / 10^(80.42/20), where the model's path loss falls below the
//                            free-space loss
// The typical study (30.6 miles, horizon 27.96 miles) gets "beyond-radio-horizon".
std::string modelWarnings(const StudyParameters& study,
                          std::optional<float> talkInRangeMiles = std::nullopt);

}  // namespace rangestudy

// Talk-in: the return link from the mobile to the base, over the same path with the same
// heights, frequency, gains, losses, allowance and noise degradation, but the mobile's
// power and the base receiver's sensitivity; and how it compares with talk-out.
#pragma once

#include <limits>
#include <optional>
#include <string_view>

#include "console/run_failures.h"
#include "study/study_parameters.h"

namespace rangestudy {

// Which direction reaches less far, by the two ranges as shown (rounded to a tenth).
enum class LimitingDirection { talkOut, talkIn, balanced };

// "talk-out", "talk-in" or "balanced".
std::string_view limitingDirectionName(LimitingDirection direction);

struct TalkIn {
  // The return link as the study's own range computation leaves it: its power and
  // sensitivity levels, its logarithmic range and its range rounded to a tenth; a derived
  // field not stored holds NaN.
  StudyParameters returnLink;
  // Set once both ranges are known.
  std::optional<LimitingDirection> limitingDirection;
  // 40 (talk-out logRangeMiles - talk-in logRangeMiles): positive when talk-out reaches
  // farther; NaN until stored.
  float imbalanceDb = std::numeric_limits<float>::quiet_NaN();
};

// The return link of a computed study. Its stores are checked at the talk-in places
// (checkPlace::talkInTxPowerDbwStore and on): a mobile power or base sensitivity of 0 or
// less ends the row with error 5 at 610 or 620, with what was stored before kept.
void deriveTalkIn(const StudyParameters& study, float mobileTxPowerWatts,
                  float baseSinadSensitivityUv, TalkIn& talkIn, RunFailures& failures);

}  // namespace rangestudy

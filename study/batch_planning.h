// Planning with a batch study: what it takes to reach its target distance, its talk-in
// range, where the model stops holding for it, and its site for the map; each from the
// optional columns of its row.
#pragma once

#include <optional>
#include <string>

#include "study/talk_in.h"
#include "study/target_requirements.h"

namespace rangestudy {

struct BatchCells;
struct BatchOutcome;

// The site in decimal degrees, WGS 84.
struct SitePosition {
  double latitude = 0;
  double longitude = 0;
};

// What planning gives for one study; nothing where its cells were not there or not taken.
struct BatchPlanning {
  std::optional<TargetRequirements> target;
  std::optional<TalkIn> talkIn;
  std::optional<SitePosition> site;
  // The warnings of modelWarnings, for a study without an arithmetic failure.
  std::string warnings;
};

// For a study that computed (no input error, no failure): the optional cells read as the
// study's own are (readNumberCell), each refused cell's error added to the input error,
// separated by a blank ("empty:target_range_miles", "not-a-number:site_longitude", and
// "out-of-range:site_latitude" for a latitude outside -90..90 or a longitude outside
// -180..180). Then, of the cells taken: the target stored (checkPlace::targetRangeStore)
// and its requirements derived; the mobile's power and the base's sensitivity stored
// (mobilePowerStore, baseSensitivityStore) and the talk-in derived. An arithmetic failure
// there ends the row's computing with its number and place, and the row then gets no
// warnings.
void evaluateBatchPlanning(const BatchCells& cells, BatchOutcome& outcome);

}  // namespace rangestudy

/*
 * Builds the wording that map writers share, so that a study reads the same in each format.
 * mapDescription joins the pieces made by the other functions, and numbers all pass through
 * mapNumberText.
 */
#include "app/map_study.h"

#include "study/batch_result_columns.h"
#include "study/frequency_bands.h"

namespace rangestudy {

std::string_view mapShowsName(MapShows shows) {
  switch (shows) {
    case MapShows::site:
      return "site";
    case MapShows::range:
      return "range";
    // Leaves the switch for the last return, so every path yields a name.
    case MapShows::talkInRange:
      break;
  }
  return "talk-in range";
}

std::string mapNumberText(float value) { return derivedCell(value); }

std::string mapBandText(float bandNumber) {
  std::string text = mapNumberText(bandNumber);
  if (const FrequencyBand* band = findFrequencyBand(bandNumber)) {
    text += " (" + std::string(band->shortName) + ")";
  }
  return text;
}

std::string mapDescription(const MapStudy& study, MapShows shows) {
  std::string text(mapShowsName(shows));
  text += "; band " + mapBandText(study.bandNumber);
  text += "; range " + mapNumberText(study.rangeMiles) + " miles";
  // A study without a talk-in range gets no such part, rather than a zero.
  if (study.talkInRangeMiles) {
    text += "; talk-in range " + mapNumberText(*study.talkInRangeMiles) + " miles";
  }
  return text;
}

}  // namespace rangestudy

// What the map shows of one study, and the writer of a map file format.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/range_circle.h"

namespace rangestudy {

// One computed study with a site: its label and its two ranges as shown.
struct MapStudy {
  std::string name;     // the study name, or "row N" when it has none
  std::size_t row = 0;  // the line its record starts on, in messages
  float bandNumber = 0;
  GeoPoint site;
  float rangeMiles = 0;
  std::optional<float> talkInRangeMiles;
};

// What a placemark or feature of a study shows.
enum class MapShows { site, range, talkInRange };

// "site", "range" or "talk-in range".
std::string_view mapShowsName(MapShows shows);

// The band as shown on the map: "2 (VHF high-band)"; a band number that is no whole band,
// in the display form alone: "2.5".
std::string mapBandText(float bandNumber);

// A number of the study as the CSV shows it: "30.60000038146973".
std::string mapNumberText(float value);

// The text that goes with each placemark or feature of a study:
// "range; band 2 (VHF high-band); range 30.60000038146973 miles; talk-in range 25.10000038146973
// miles".
std::string mapDescription(const MapStudy& study, MapShows shows);

// A map file format: a head, the site and the circles of each study in turn, a tail.
class MapFormatWriter {
 public:
  virtual ~MapFormatWriter() = default;
  virtual void begin() = 0;
  virtual void site(const MapStudy& study) = 0;
  // One or two closed counter-clockwise rings (two when cut at the antimeridian).
  virtual void circle(const MapStudy& study, MapShows shows, const std::vector<GeoRing>& rings) = 0;
  virtual void end() = 0;
};

}  // namespace rangestudy

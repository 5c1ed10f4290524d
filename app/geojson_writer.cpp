#include "app/geojson_writer.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "study/frequency_bands.h"

namespace rangestudy {

namespace {

// Members in the order they are written: "type" first, as GeoJSON is usually read.
using json = nlohmann::ordered_json;

// A number as the CSV shows it, as a JSON number with the same digits.
json numberOf(float value) { return std::strtod(mapNumberText(value).c_str(), nullptr); }

json position(const GeoPoint& point) { return json::array({point.longitude, point.latitude}); }

json polygonOf(const GeoRing& ring) {
  json exterior = json::array();
  for (const GeoPoint& point : ring) exterior.push_back(position(point));
  return json::array({exterior});
}

// A polygon, or a multipolygon of the two parts of a circle cut at the antimeridian.
json circleGeometry(const std::vector<GeoRing>& rings) {
  if (rings.size() == 1) return {{"type", "Polygon"}, {"coordinates", polygonOf(rings[0])}};
  json polygons = json::array();
  for (const GeoRing& ring : rings) polygons.push_back(polygonOf(ring));
  return {{"type", "MultiPolygon"}, {"coordinates", polygons}};
}

json propertiesOf(const MapStudy& study, MapShows shows) {
  json properties = {{"name", study.name},
                     {"row", study.row},
                     {"shows", mapShowsName(shows)},
                     {"band", numberOf(study.bandNumber)}};
  if (const FrequencyBand* band = findFrequencyBand(study.bandNumber)) {
    properties["band_name"] = band->shortName;
  }
  properties["range_miles"] = numberOf(study.rangeMiles);
  if (study.talkInRangeMiles) properties["talk_in_range_miles"] = numberOf(*study.talkInRangeMiles);
  properties["description"] = mapDescription(study, shows);
  return properties;
}

}  // namespace

void GeoJsonWriter::begin() { output_ << "{\"type\":\"FeatureCollection\",\"features\":[\n"; }

void GeoJsonWriter::site(const MapStudy& study) {
  const json feature = {{"type", "Feature"},
                        {"geometry", {{"type", "Point"}, {"coordinates", position(study.site)}}},
                        {"properties", propertiesOf(study, MapShows::site)}};
  write(feature);
}

void GeoJsonWriter::circle(const MapStudy& study, MapShows shows,
                           const std::vector<GeoRing>& rings) {
  const json feature = {{"type", "Feature"},
                        {"geometry", circleGeometry(rings)},
                        {"properties", propertiesOf(study, shows)}};
  write(feature);
}

void GeoJsonWriter::write(const json& feature) {
  if (!first_) output_ << ",\n";
  first_ = false;
  // Bytes of the input that are no UTF-8 become U+FFFD; quotes and controls are escaped.
  output_ << feature.dump(-1, ' ', false, json::error_handler_t::replace);
}

void GeoJsonWriter::end() { output_ << "\n]}\n"; }

}  // namespace rangestudy

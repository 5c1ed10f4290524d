/*
 * Streams a KML document to the output as studies arrive, keeping no state between calls. begin
 * opens the document and defines the two styles that circle refers to by id, site and circle each
 * write one complete placemark, and end closes what begin opened, so the calls must come in that
 * order.
 */
#include "app/kml_writer.h"

#include <charconv>
#include <string>

#include "app/xml_text.h"

namespace rangestudy {

namespace {

// The shortest decimal that reads back as the same double.
std::string coordinateText(double value) {
  // to_chars writes no terminating null, so the string is built up to its end pointer. The longest
  // shortest form of a double takes 24 characters, as in -2.2250738585072014e-308, so 32 are
  // enough.
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

// "lon,lat", as KML writes a position.
std::string positionText(const GeoPoint& point) {
  return coordinateText(point.longitude) + "," + coordinateText(point.latitude);
}

// A red outline for the range, a blue one for talk-in, each over a faint fill.
constexpr std::string_view styles =
    "<Style id=\"range\"><LineStyle><color>ff0000ff</color><width>2</width></LineStyle>"
    "<PolyStyle><color>330000ff</color></PolyStyle></Style>\n"
    "<Style id=\"talk-in-range\"><LineStyle><color>ffff0000</color><width>2</width>"
    "</LineStyle><PolyStyle><color>33ff0000</color></PolyStyle></Style>\n";

}  // namespace

void KmlWriter::begin() {
  output_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
             "<Document>\n<name>Range circles</name>\n"
          << styles;
}

// Leaves the Placemark element open: the caller adds the geometry and the closing tag.
void KmlWriter::placemarkHead(const MapStudy& study, MapShows shows) {
  output_ << "<Placemark>\n<name>" << xmlEscaped(study.name) << "</name>\n<description>"
          << xmlEscaped(mapDescription(study, shows)) << "</description>\n";
}

void KmlWriter::site(const MapStudy& study) {
  placemarkHead(study, MapShows::site);
  output_ << "<Point><coordinates>" << positionText(study.site)
          << "</coordinates></Point>\n</Placemark>\n";
}

void KmlWriter::circle(const MapStudy& study, MapShows shows, const std::vector<GeoRing>& rings) {
  placemarkHead(study, shows);
  output_ << "<styleUrl>#" << (shows == MapShows::talkInRange ? "talk-in-range" : "range")
          << "</styleUrl>\n";
  // A placemark takes one geometry, so the two polygons of a cut circle need a wrapper; a single
  // ring goes in without it.
  if (rings.size() > 1) output_ << "<MultiGeometry>\n";
  for (const GeoRing& ring : rings) {
    output_ << "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>";
    for (std::size_t i = 0; i < ring.size(); ++i) {
      // A space parts the positions because the comma already parts the numbers within one:
      // "-180,10 -179.5,10.2".
      if (i != 0) output_ << ' ';
      output_ << positionText(ring[i]);
    }
    output_ << "</coordinates></LinearRing></outerBoundaryIs></Polygon>\n";
  }
  if (rings.size() > 1) output_ << "</MultiGeometry>\n";
  output_ << "</Placemark>\n";
}

void KmlWriter::end() { output_ << "</Document>\n</kml>\n"; }

}  // namespace rangestudy

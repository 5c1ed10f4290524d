/*
 * Runs ogrinfo on a map file and parses its text listing line by line. A feature line opens a new
 * record, and the geometry and field lines after it fill the newest one, so the order of the
 * listing decides what belongs where. Geometry text is split further into rings of longitude and
 * latitude.
 */
#include "support/ogr_features.h"

#include <sstream>
#include <stdexcept>

#include "support/command_output.h"

namespace rangestudy::testing {

namespace {

// Every innermost parenthesis of a WKT text is one ring: "x y,x y,...".
std::vector<GeoRing> ringsOf(const std::string& wkt) {
  std::vector<GeoRing> rings;
  std::size_t open = std::string::npos;
  for (std::size_t i = 0; i < wkt.size(); ++i) {
    // A later "(" replaces an earlier one, so in "((0 0,1 0))" only the inner text becomes a ring;
    // the reset after it makes the outer ")" add nothing.
    if (wkt[i] == '(') open = i;
    if (wkt[i] != ')' || open == std::string::npos) continue;
    std::istringstream positions(wkt.substr(open + 1, i - open - 1));
    GeoRing ring;
    for (std::string position; std::getline(positions, position, ',');) {
      std::istringstream xy(position);
      GeoPoint point;
      xy >> point.longitude >> point.latitude;
      ring.push_back(point);
    }
    rings.push_back(ring);
    open = std::string::npos;
  }
  return rings;
}

bool isGeometryLine(const std::string& line) {
  for (const char* type : {"  POINT", "  POLYGON", "  MULTIPOLYGON", "  GEOMETRYCOLLECTION"}) {
    if (line.rfind(type, 0) == 0) return true;
  }
  return false;
}

}  // namespace

OgrReading readWithOgrinfo(const std::string& file) {
  int status = 0;
  OgrReading reading;
  reading.output = commandOutput("ogrinfo -al -ro '" + file + "' 2>&1", &status);
  if (status != 0) throw std::runtime_error("ogrinfo failed:\n" + reading.output);
  std::istringstream lines(reading.output);
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t at = line.find("using driver `"); at != std::string::npos) {
      // 14 is the length of "using driver `"; the name runs from there to the closing quote.
      reading.driver = line.substr(at + 14, line.find('\'', at) - at - 14);
    } else if (line.rfind("OGRFeature(", 0) == 0) {
      reading.features.emplace_back();
    } else if (reading.features.empty()) {
      // Skips the layer's heading lines, and keeps back() below from being called on an empty
      // list.
      continue;
    } else if (isGeometryLine(line)) {
      reading.features.back().geometryType = line.substr(2, line.find(' ', 2) - 2);
      reading.features.back().rings = ringsOf(line);
    } else if (const std::size_t equals = line.find(") = "); equals != std::string::npos) {
      // Searching backwards from ") = " finds the type's own parenthesis: "  Height (ft) (Real) =
      // 3" gives the name "Height (ft)" and the value "3".
      const std::size_t type = line.rfind(" (", equals);
      reading.features.back().fields[line.substr(2, type - 2)] = line.substr(equals + 4);
    }
  }
  return reading;
}

}  // namespace rangestudy::testing

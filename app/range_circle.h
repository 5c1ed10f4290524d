// A range circle on the map: the points at one geodesic distance from a site on the WGS 84
// ellipsoid, as the rings of a polygon in longitude and latitude.
#pragma once

#include <optional>
#include <vector>

namespace rangestudy {

// A position in decimal degrees, WGS 84.
struct GeoPoint {
  double longitude = 0;
  double latitude = 0;
};

// A closed ring: its last point repeats its first.
using GeoRing = std::vector<GeoPoint>;

// The international statute mile.
inline constexpr double metresPerMile = 1609.344;
// The points of a circle, one each degree of azimuth from the site.
inline constexpr int circleVertices = 360;

// The circle of the given radius around the site: the end points of the geodesics from the
// site at azimuths 0, -1, ..., -359 degrees (counter-clockwise), closed. A circle that
// crosses the antimeridian is cut there into two rings, each still counter-clockwise,
// with the two points where the circle meets the antimeridian added to both, and every
// longitude within -180..180. Nothing when the circle would contain a pole (or the site
// is one), which no ring in longitude and latitude can show.
std::optional<std::vector<GeoRing>> rangeCircle(GeoPoint site, double radiusMetres);

}  // namespace rangestudy

#include "app/range_circle.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <stdexcept>

namespace rangestudy {

namespace {

using GeographicLib::Geodesic;

// A point of the circle with the azimuth it was reached at; its longitude unrolled, so
// that the ring is continuous even where it runs past +-180.
struct CirclePoint {
  GeoPoint point;
  double azimuth = 0;
};

CirclePoint pointAt(GeoPoint site, double radiusMetres, double azimuth) {
  double latitude = 0;
  double longitude = 0;
  double unused = 0;
  Geodesic::WGS84().GenDirect(site.latitude, site.longitude, azimuth, false, radiusMetres,
                              Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::LONG_UNROLL,
                              latitude, longitude, unused, unused, unused, unused, unused, unused);
  return {{longitude, latitude}, azimuth};
}

bool containsPole(GeoPoint site, double radiusMetres) {
  for (const double poleLatitude : {90.0, -90.0}) {
    double toPole = 0;
    Geodesic::WGS84().Inverse(site.latitude, site.longitude, poleLatitude, site.longitude, toPole);
    if (toPole <= radiusMetres) return true;
  }
  return false;
}

// The point between two neighbouring points of the circle where its unrolled longitude is
// the meridian's, by bisection of the azimuth; its longitude set to the meridian exactly.
CirclePoint crossingBetween(GeoPoint site, double radiusMetres, const CirclePoint& a,
                            const CirclePoint& b, double meridian) {
  double below = a.azimuth;  // the azimuth whose point lies on a's side
  // The azimuths fall by a degree a point; from the last point to the first they go on
  // falling, past -360.
  double above = b.azimuth > a.azimuth ? b.azimuth - 360 : b.azimuth;
  const bool aWest = a.point.longitude < meridian;
  CirclePoint middle = a;
  for (int step = 0; step < 60; ++step) {
    middle = pointAt(site, radiusMetres, (below + above) / 2);
    if ((middle.point.longitude < meridian) == aWest) {
      below = middle.azimuth;
    } else {
      above = middle.azimuth;
    }
  }
  middle.point.longitude = meridian;
  return middle;
}

// The circle's points with the points where it meets the meridian added, and the indices
// of those points.
std::vector<CirclePoint> withCrossings(const std::vector<CirclePoint>& circle, GeoPoint site,
                                       double radiusMetres, double meridian,
                                       std::vector<std::size_t>& crossings) {
  std::vector<CirclePoint> points;
  for (std::size_t i = 0; i < circle.size(); ++i) {
    const CirclePoint& a = circle[i];
    const CirclePoint& b = circle[(i + 1) % circle.size()];
    if (a.point.longitude == meridian) crossings.push_back(points.size());
    points.push_back(a);
    const double da = a.point.longitude - meridian;
    const double db = b.point.longitude - meridian;
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      crossings.push_back(points.size());
      points.push_back(crossingBetween(site, radiusMetres, a, b, meridian));
    }
  }
  return points;
}

// The points from index first to index last, going round, as a closed ring; moved by a
// whole turn when they lie beyond the meridian.
GeoRing ringBetween(const std::vector<CirclePoint>& points, std::size_t first, std::size_t last,
                    double meridian) {
  GeoRing ring;
  for (std::size_t i = first;; i = (i + 1) % points.size()) {
    ring.push_back(points[i].point);
    if (i == last) break;
  }
  ring.push_back(ring.front());
  const bool beyond = std::any_of(ring.begin(), ring.end(), [&](const GeoPoint& p) {
    return meridian > 0 ? p.longitude > meridian : p.longitude < meridian;
  });
  if (beyond) {
    for (GeoPoint& p : ring) p.longitude -= meridian > 0 ? 360 : -360;
  }
  return ring;
}

std::vector<GeoRing> cutAt(const std::vector<CirclePoint>& circle, GeoPoint site,
                           double radiusMetres, double meridian) {
  std::vector<std::size_t> crossings;
  const std::vector<CirclePoint> points =
      withCrossings(circle, site, radiusMetres, meridian, crossings);
  if (crossings.size() != 2) {
    throw std::logic_error("a range circle meets the antimeridian other than twice");
  }
  return {ringBetween(points, crossings[0], crossings[1], meridian),
          ringBetween(points, crossings[1], crossings[0], meridian)};
}

}  // namespace

std::optional<std::vector<GeoRing>> rangeCircle(GeoPoint site, double radiusMetres) {
  if (containsPole(site, radiusMetres)) return std::nullopt;
  std::vector<CirclePoint> circle;
  double east = site.longitude;
  double west = site.longitude;
  for (int i = 0; i < circleVertices; ++i) {
    circle.push_back(pointAt(site, radiusMetres, -i));
    east = std::max(east, circle.back().point.longitude);
    west = std::min(west, circle.back().point.longitude);
  }
  if (east > 180) return cutAt(circle, site, radiusMetres, 180);
  if (west < -180) return cutAt(circle, site, radiusMetres, -180);
  GeoRing ring;
  for (const CirclePoint& p : circle) ring.push_back(p.point);
  ring.push_back(ring.front());
  return std::vector<GeoRing>{ring};
}

}  // namespace rangestudy

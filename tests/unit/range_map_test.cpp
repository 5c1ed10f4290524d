#include "app/range_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/xml_text.h"
#include "support/ogr_features.h"

namespace rangestudy {
namespace {

using testing::OgrFeature;
using testing::OgrReading;

TEST(MapFormatOf, FollowsTheSuffixInAnyCase) {
  struct Case {
    const char* name;
    std::optional<MapFormat> format;
  };
  const Case cases[] = {
      {"sites.kml", MapFormat::kml},
      {"SITES.KML", MapFormat::kml},
      {"/tmp/a.b/sites.geojson", MapFormat::geoJson},
      {"sites.GeoJSON", MapFormat::geoJson},
      {"sites.json", std::nullopt},
      {"sites.kmz", std::nullopt},
      {"sites.kml.txt", std::nullopt},
      {"kml", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(mapFormatOf(c.name), c.format) << c.name;
}

TEST(XmlEscaped, EntitiesAndWhatXmlCannotHold) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"Hill <A> & \"B\" 'C'", "Hill &lt;A&gt; &amp; &quot;B&quot; &apos;C&apos;"},
      {"tab\tand\r\nline ends", "tab\tand\r\nline ends"},
      {"bell\x07 escape\x1B[2J", "bell" + fffd + " escape" + fffd + "[2J"},
      {"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x93\xA1",
       "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x93\xA1"},
      {"Latin-1 Z\xFCrich", "Latin-1 Z" + fffd + "rich"},
      {"overlong \xC0\xAF", "overlong " + fffd + fffd},
      {"surrogate \xED\xA0\x80", "surrogate " + fffd + fffd + fffd},
      {"beyond U+10FFFF \xF4\x90\x80\x80", "beyond U+10FFFF " + fffd + fffd + fffd + fffd},
      {"cut short \xE2\x82", "cut short " + fffd + fffd},
  };
  for (const Case& c : cases) EXPECT_EQ(xmlEscaped(c.text), c.escaped) << c.text;
}

// A map of three sites: one with a talk-in circle and a name that XML and JSON must escape,
// one whose circle crosses the antimeridian, one so near the pole that its circle is left out.
const std::vector<MapStudy> threeSites = {
    {"Hill <A> & \"B\" 'C'", 1, 2, {-105.2705, 40.015}, 30.6f, 25.1f},
    {"row 2", 2, 2.5f, {179.95, -17.3}, 30.6f, {}},
    {"Polar station", 3, 4, {12.0, 89.8}, 30.6f, {}},
};

class RangeMapReadBack : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rangestudy-map-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    std::remove(file_.c_str());
    ::rmdir(directory_.c_str());
  }

  // Writes the studies to a map file of the parameter's suffix and reads it with ogrinfo.
  OgrReading writeAndRead(const std::vector<MapStudy>& studies) {
    file_ = directory_ + "/sites" + GetParam();
    std::ofstream out(file_);
    RangeMap map(*mapFormatOf(file_), out, errors_);
    for (const MapStudy& study : studies) map.add(study);
    map.finish();
    out.close();
    return testing::readWithOgrinfo(file_);
  }

  std::string directory_;
  std::string file_;
  std::ostringstream errors_;
};

// The field that holds the name and the description: KML's own, or the GeoJSON properties.
std::string nameOf(const OgrFeature& f) {
  return f.fields.count("Name") != 0 ? f.fields.at("Name") : f.fields.at("name");
}

// Twice the area in degrees squared, positive when counter-clockwise.
double signedArea(const GeoRing& ring) {
  double area = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    area += ring[i].longitude * ring[i + 1].latitude - ring[i + 1].longitude * ring[i].latitude;
  }
  return area;
}

// Every ring closed, counter-clockwise, inside -180..180, and every vertex at the radius
// from the site to within a metre; the number of positions.
std::size_t checkCircle(const OgrFeature& f, GeoPoint site, float rangeMiles) {
  const double radius = rangeMiles * metresPerMile;
  std::size_t positions = 0;
  for (const GeoRing& ring : f.rings) {
    positions += ring.size();
    EXPECT_GT(ring.size(), 3U);
    EXPECT_EQ(ring.front().longitude, ring.back().longitude);
    EXPECT_EQ(ring.front().latitude, ring.back().latitude);
    EXPECT_GT(signedArea(ring), 0) << "not counter-clockwise";
    for (const GeoPoint& p : ring) {
      double distance = 0;
      GeographicLib::Geodesic::WGS84().Inverse(site.latitude, site.longitude, p.latitude,
                                               p.longitude, distance);
      EXPECT_NEAR(distance, radius, 1.0) << p.longitude << " " << p.latitude;
      EXPECT_LE(std::fabs(p.longitude), 180.0);
    }
  }
  return positions;
}

TEST_P(RangeMapReadBack, ThreeSites) {
  const OgrReading map = writeAndRead(threeSites);
  ASSERT_EQ(map.features.size(), 6U) << map.output;
  // Read as the format its name says, not guessed at by another driver.
  if (std::string(GetParam()) == ".kml") {
    EXPECT_TRUE(map.driver == "LIBKML" || map.driver == "KML") << map.driver;
  } else {
    EXPECT_EQ(map.driver, "GeoJSON");
  }
  const std::vector<OgrFeature>& f = map.features;

  // The first site: its point, its range and its talk-in circle, the name intact.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nameOf(f[i]), "Hill <A> & \"B\" 'C'");
  EXPECT_EQ(f[0].geometryType, "POINT");
  EXPECT_EQ(f[0].rings.at(0).at(0).longitude, -105.2705);
  EXPECT_EQ(f[0].rings.at(0).at(0).latitude, 40.015);
  EXPECT_EQ(f[1].fields.at("description"),
            "range; band 2 (VHF high-band); range 30.60000038146973 miles; "
            "talk-in range 25.10000038146973 miles");
  EXPECT_EQ(f[1].geometryType, "POLYGON");
  EXPECT_EQ(checkCircle(f[1], threeSites[0].site, 30.6f), 361U);
  EXPECT_EQ(f[2].geometryType, "POLYGON");
  EXPECT_EQ(checkCircle(f[2], threeSites[0].site, 25.1f), 361U);

  // The second: cut at the antimeridian into two polygons that meet it at the same two
  // points; 360 points of the circle, 2 on the antimeridian in each part, each closed.
  EXPECT_EQ(nameOf(f[3]), "row 2");
  EXPECT_EQ(f[4].geometryType, "MULTIPOLYGON");
  ASSERT_EQ(f[4].rings.size(), 2U);
  EXPECT_EQ(checkCircle(f[4], threeSites[1].site, 30.6f), 360U + 2 * 2 + 2);
  // One part west of the antimeridian, up to 180, the other east of it, from -180.
  std::vector<double> cutAt;
  for (const GeoRing& ring : f[4].rings) {
    const bool west = ring[1].longitude > 0;
    int onTheCut = 0;
    for (const GeoPoint& p : ring) {
      EXPECT_EQ(p.longitude > 0, west) << p.longitude;
      if (std::fabs(p.longitude) == 180) ++onTheCut;
    }
    EXPECT_EQ(onTheCut, 3) << "two points on the antimeridian, one of them closing the ring";
    cutAt.push_back(west ? 180 : -180);
  }
  EXPECT_EQ(cutAt[0], -cutAt[1]);

  // The third: the site alone, and a line that names its row.
  EXPECT_EQ(nameOf(f[5]), "Polar station");
  EXPECT_EQ(f[5].geometryType, "POINT");
  EXPECT_EQ(errors_.str(),
            "rangestudy: line 3: the range circle would contain a pole and is left out of the "
            "map\n");
}

TEST_P(RangeMapReadBack, ARangeOfZeroHasNoCircle) {
  const OgrReading map = writeAndRead({{"Valley", 9, 1, {8.5, 47.4}, 0.0f, 0.1f}});
  ASSERT_EQ(map.features.size(), 2U) << map.output;
  EXPECT_EQ(map.features[0].geometryType, "POINT");
  EXPECT_EQ(checkCircle(map.features[1], {8.5, 47.4}, 0.1f), 361U);
  EXPECT_EQ(errors_.str(),
            "rangestudy: line 9: the range circle has a radius of 0 and is left out of the map\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, RangeMapReadBack, ::testing::Values(".kml", ".geojson"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param + 1);
                         });

}  // namespace
}  // namespace rangestudy

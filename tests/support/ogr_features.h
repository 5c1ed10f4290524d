// A map file as GDAL reads it: the features that `ogrinfo -al` lists, with their fields
// and the rings of their geometries.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/range_circle.h"

namespace rangestudy::testing {

struct OgrFeature {
  std::map<std::string, std::string> fields;  // name -> value, as ogrinfo shows them
  std::string geometryType;                   // "POINT", "POLYGON", "MULTIPOLYGON"
  std::vector<GeoRing> rings;                 // a point is one ring of one position
};

struct OgrReading {
  std::string driver;  // "LIBKML", "KML", "GeoJSON"
  std::vector<OgrFeature> features;
  std::string output;  // everything ogrinfo wrote, for messages
};

// Runs `ogrinfo -al -ro FILE` and reads what it lists; throws when it fails.
OgrReading readWithOgrinfo(const std::string& file);

}  // namespace rangestudy::testing

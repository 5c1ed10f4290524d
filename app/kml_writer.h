// The map as KML 2.2: one placemark for each site and each circle, named by the study.
#pragma once

#include <ostream>

#include "app/map_study.h"

namespace rangestudy {

class KmlWriter final : public MapFormatWriter {
 public:
  explicit KmlWriter(std::ostream& output) : output_(output) {}

  void begin() override;
  void site(const MapStudy& study) override;
  void circle(const MapStudy& study, MapShows shows, const std::vector<GeoRing>& rings) override;
  void end() override;

 private:
  void placemarkHead(const MapStudy& study, MapShows shows);

  std::ostream& output_;
};

}  // namespace rangestudy

// The map as GeoJSON (RFC 7946): a feature collection with one feature for each site and
// each circle, written as the studies come, so that a map of any size takes no more memory
// than one study's features.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <ostream>

#include "app/map_study.h"

namespace rangestudy {

class GeoJsonWriter final : public MapFormatWriter {
 public:
  explicit GeoJsonWriter(std::ostream& output) : output_(output) {}

  void begin() override;
  void site(const MapStudy& study) override;
  void circle(const MapStudy& study, MapShows shows, const std::vector<GeoRing>& rings) override;
  void end() override;

 private:
  void write(const nlohmann::ordered_json& feature);

  std::ostream& output_;
  bool first_ = true;
};

}  // namespace rangestudy

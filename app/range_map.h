// The map of a batch: the range circles of every study with a site, in the format that the
// map file's name asks for, written as the studies come.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/map_format.h"
#include "app/map_study.h"

namespace rangestudy {

class RangeMap {
 public:
  // Writes the map's head to output; notes about studies left off go to errors.
  RangeMap(MapFormat format, std::ostream& output, std::ostream& errors);
  RangeMap(const RangeMap&) = delete;
  RangeMap& operator=(const RangeMap&) = delete;
  ~RangeMap();

  // The study's site, its range circle and its talk-in circle when it has one, each at the
  // range as shown (statute miles). A circle that would contain a pole, or has a range of
  // 0, is left out with a line on errors that names the line of its row.
  void add(const MapStudy& study);
  // Writes the map's tail.
  void finish();

 private:
  void addCircle(const MapStudy& study, MapShows shows, float rangeMiles);

  std::unique_ptr<MapFormatWriter> writer_;
  std::ostream& errors_;
};

}  // namespace rangestudy

/*
 * Streams studies to a map writer as they arrive, keeping none of them. The constructor picks the
 * writer and begins the document; add() then sends the site, followed by up to two circles.
 * finish() has to be called after the last add(), because the destructor does not call end()
 * itself.
 */
#include "app/range_map.h"

#include <string>
#include <string_view>

#include "app/geojson_writer.h"
#include "app/kml_writer.h"

namespace rangestudy {

namespace {

std::unique_ptr<MapFormatWriter> writerFor(MapFormat format, std::ostream& output) {
  if (format == MapFormat::kml) return std::make_unique<KmlWriter>(output);
  return std::make_unique<GeoJsonWriter>(output);
}

}  // namespace

RangeMap::RangeMap(MapFormat format, std::ostream& output, std::ostream& errors)
    : writer_(writerFor(format, output)), errors_(errors) {
  writer_->begin();
}

RangeMap::~RangeMap() = default;

void RangeMap::add(const MapStudy& study) {
  writer_->site(study);
  addCircle(study, MapShows::range, study.rangeMiles);
  if (study.talkInRangeMiles) addCircle(study, MapShows::talkInRange, *study.talkInRangeMiles);
}

void RangeMap::addCircle(const MapStudy& study, MapShows shows, float rangeMiles) {
  const auto leftOut = [&](std::string_view why) {
    errors_ << "rangestudy: line " << study.row << ": the " << mapShowsName(shows) << " circle "
            << why << " and is left out of the map\n";
  };
  // The negated test also catches NaN, for which every ordered comparison is false; negative
  // ranges leave here too, before a ring is computed.
  if (!(rangeMiles > 0)) return leftOut("has a radius of 0");
  const double radiusMetres = static_cast<double>(rangeMiles) * metresPerMile;
  const std::optional<std::vector<GeoRing>> rings = rangeCircle(study.site, radiusMetres);
  if (!rings) return leftOut("would contain a pole");
  writer_->circle(study, shows, *rings);
}

void RangeMap::finish() { writer_->end(); }

}  // namespace rangestudy

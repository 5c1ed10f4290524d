// The formats a map file is written in, chosen by the file's name.
#pragma once

#include <optional>
#include <string_view>

namespace rangestudy {

enum class MapFormat { kml, geoJson };

// The format a map file's name asks for by its suffix, in any case: ".kml" (KML 2.2) or
// ".geojson" (RFC 7946); nothing for any other name.
std::optional<MapFormat> mapFormatOf(std::string_view fileName);

}  // namespace rangestudy

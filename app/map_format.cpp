/*
 * Picks the map format by comparing the end of the file name with each known suffix, ignoring
 * case.
 */
#include "app/map_format.h"

#include <cctype>
#include <cstddef>

namespace rangestudy {

namespace {

// Only the text is folded, so the suffix must be given in lower case: "Site.KML" matches ".kml".
bool endsWithFolded(std::string_view text, std::string_view suffix) {
  // Without this check the subtraction below would wrap around.
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<MapFormat> mapFormatOf(std::string_view fileName) {
  if (endsWithFolded(fileName, ".kml")) return MapFormat::kml;
  if (endsWithFolded(fileName, ".geojson")) return MapFormat::geoJson;
  return std::nullopt;
}

}  // namespace rangestudy

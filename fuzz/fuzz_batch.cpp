// Fuzz target of the whole batch front end: any bytes as the input, the first choosing
// the format (delimiter and decimal mark, as --delimiter and --decimal-comma do),
// whether the header of the study columns is put before the rest, so that most runs
// reach the studies, whether it has the planning columns too, and the map's format. It
// must not crash, its status is 0 or 65, its output reads back as sound CSV in which
// every row has as many cells as the output's header, and a GeoJSON map is sound JSON.
// Run again on four threads (as --jobs 4), it must give the same bytes, messages, map and
// status.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "app/batch_run.h"
#include "app/batch_threads.h"
#include "app/csv_reader.h"
#include "app/exit_status.h"

namespace {

using rangestudy::BatchFormat;

constexpr std::array<BatchFormat, 4> formats{{{',', '.'}, {';', ','}, {'\t', '.'}, {'|', ','}}};

// The study columns separated by the delimiter, with a column of the user's own, and
// the planning columns when asked for.
std::string studyHeader(char delimiter, bool planning) {
  std::string header =
      "band,name,tx_power_watts,tx_antenna_gain_db,rx_antenna_gain_db,tx_line_loss_db,"
      "rx_line_loss_db,noise_degradation_db,sinad_sensitivity_uv,tx_antenna_height_ft,"
      "rx_antenna_height_ft,frequency_mhz,tx_site_elevation_ft,terrain_elevation_ft,site_id";
  if (planning) {
    header +=
        ",target_range_miles,mobile_tx_power_watts,base_sinad_sensitivity_uv,site_latitude,"
        "site_longitude";
  }
  header += '\n';
  for (char& c : header) c = c == ',' ? delimiter : c;
  return header;
}

void require(bool condition) {
  if (!condition) std::abort();
}

// Every output record is sound and as wide as the output's header.
void requireAlignedOutput(const std::string& output, char delimiter) {
  std::istringstream written(output);
  rangestudy::CsvReader reader(*written.rdbuf(), delimiter);
  rangestudy::CsvRecord record;
  std::size_t width = 0;
  while (reader.next(record)) {
    require(record.problem() == rangestudy::CsvProblem::none);
    if (width == 0) width = record.size();
    require(record.size() == width);
  }
}

struct Outcome {
  int status;
  std::string output;
  std::string errors;
  std::string map;
  bool operator==(const Outcome&) const = default;
};

Outcome runOn(const std::string& text, const BatchFormat& format, bool geoJson,
              rangestudy::BatchBlockWork* work) {
  std::istringstream input(text);
  std::ostringstream output;
  std::ostringstream errors;
  std::ostringstream map;
  rangestudy::BatchOptions options{format, nullptr};
  options.map = &map;
  options.mapFormat = geoJson ? rangestudy::MapFormat::geoJson : rangestudy::MapFormat::kml;
  options.blockWork = work;
  options.pieceSize = {256, 3};  // small pieces, so that the threads share them
  const int status = rangestudy::runBatch(input, output, errors, options);
  return {status, output.str(), errors.str(), map.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const BatchFormat format = formats[data[0] % formats.size()];
  std::string text;
  if ((data[0] & 0x10) == 0) text = studyHeader(format.delimiter, (data[0] & 0x20) != 0);
  text.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool geoJson = (data[0] & 0x40) != 0;
  const Outcome one = runOn(text, format, geoJson, nullptr);
  static const std::unique_ptr<rangestudy::BatchBlockWork> fourThreads =
      rangestudy::threadedBlockWork(4);
  require(runOn(text, format, geoJson, fourThreads.get()) == one);
  if (geoJson) require(nlohmann::json::accept(one.map));
  require(one.status == rangestudy::succeededStatus || one.status == rangestudy::dataErrorStatus);
  // Success says nothing on standard error but circles left off the map; whatever is
  // written ends its line.
  require(one.status != rangestudy::succeededStatus || one.errors.empty() ||
          one.errors.find("left out of the map") != std::string::npos);
  require(one.output.empty() || one.output.back() == '\n');
  require(one.errors.empty() || one.errors.back() == '\n');
  requireAlignedOutput(one.output, format.delimiter);
  return 0;
}

// Fuzz target of the whole batch front end: any bytes as the input, with the header of
// the study columns put before it for inputs whose first byte is even, so that most runs
// reach the studies. It must not crash, and its status is 0 or 65.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/batch_run.h"

namespace {

constexpr std::string_view studyHeader =
    "band,name,tx_power_watts,tx_antenna_gain_db,rx_antenna_gain_db,tx_line_loss_db,"
    "rx_line_loss_db,noise_degradation_db,sinad_sensitivity_uv,tx_antenna_height_ft,"
    "rx_antenna_height_ft,frequency_mhz,tx_site_elevation_ft,terrain_elevation_ft\n";

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text;
  if (size > 0 && data[0] % 2 == 0) text = studyHeader;
  text.append(reinterpret_cast<const char*>(data), size);
  std::istringstream input(text);
  std::ostringstream output;
  std::ostringstream errors;
  const int status = rangestudy::runBatch(input, output, errors);
  require(status == rangestudy::batchSucceeded || status == rangestudy::batchDataError);
  // Success has nothing to say on standard error; whatever is written ends its line.
  require(status != rangestudy::batchSucceeded || errors.str().empty());
  require(output.str().empty() || output.str().back() == '\n');
  return 0;
}

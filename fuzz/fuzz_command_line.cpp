// Fuzz target of the command line: any bytes, cut at NUL bytes into arguments (the
// options of the batch among what the fuzzer finds, from the seed corpus). getopt_long
// must not crash or read beyond them; a refusal is one line with no control byte
// before its end, and a batch always has one of the delimiters it takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= bytes.size() && arguments.size() < 16;) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    arguments.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  const rangestudy::CommandLine line = rangestudy::parseCommandLine(arguments);
  if (line.mode == rangestudy::ProgramMode::usageError) {
    const std::string& refusal = line.refusal;
    require(!refusal.empty() && refusal.back() == '\n');
    for (std::size_t i = 0; i + 1 < refusal.size(); ++i) {
      const auto byte = static_cast<unsigned char>(refusal[i]);
      require(byte >= 32 && byte <= 126);
    }
  }
  if (line.mode == rangestudy::ProgramMode::batch) {
    require(std::string_view(",;|:\t").find(line.batchFormat.delimiter) != std::string_view::npos);
    require(line.batchFormat.decimalMark == '.' || line.batchFormat.decimalMark == ',');
    require(line.batchFormat.delimiter != line.batchFormat.decimalMark);
  }
  return 0;
}

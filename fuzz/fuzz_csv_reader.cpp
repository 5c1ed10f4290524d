// Fuzz target of the CSV reader: any bytes, the first choosing the delimiter. Every
// record it gives stays within the record limit, its lines only go forward, and a sound
// record written back by the CSV writer with the same delimiter reads again as the same
// fields.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/csv_reader.h"
#include "app/csv_writer.h"

namespace {

using rangestudy::CsvProblem;
using rangestudy::CsvReader;
using rangestudy::CsvRecord;

constexpr std::array<char, 5> delimiters{',', ';', '\t', '|', ':'};

// Stops the run: the fuzzer reports the input that got here.
void require(bool condition) {
  if (!condition) std::abort();
}

std::string written(const std::vector<std::string_view>& fields, char delimiter) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    rangestudy::appendCsvField(line, fields[i], i == 0, delimiter);
  }
  return line + "\r\n";
}

// A sound record written back reads again as the same fields and nothing more.
void requireRoundTrip(const CsvRecord& record, char delimiter) {
  const std::vector<std::string_view> fields = record.fields();
  // A record of one empty field is an empty line when written: no record at all.
  if (fields.size() == 1 && fields[0].empty()) return;
  if (fields[0].rfind("\xEF\xBB\xBF", 0) == 0) return;  // read as a byte-order mark
  std::istringstream again(written(fields, delimiter));
  CsvReader rereader(*again.rdbuf(), delimiter);
  CsvRecord reread;
  require(rereader.next(reread));
  require(reread.problem() == CsvProblem::none);
  require(reread.fields() == fields);
  require(!rereader.next(reread));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char delimiter = delimiters[data[0] % delimiters.size()];
  std::istringstream input(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  CsvReader reader(*input.rdbuf(), delimiter);
  CsvRecord record;
  long lastLine = 0;
  // Stopping at a problem is for a header, after which nothing more is read.
  const bool stopAtProblem = data[0] >= 0x80;
  while (reader.next(record, stopAtProblem)) {
    require(record.line() > lastLine);
    lastLine = record.line();
    if (record.problem() != CsvProblem::none && stopAtProblem) break;
    if (record.problem() != CsvProblem::none) continue;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < record.size(); ++i) bytes += record.field(i).size();
    require(bytes <= CsvReader::maxRecordBytes);
    requireRoundTrip(record, delimiter);
  }
  return 0;
}

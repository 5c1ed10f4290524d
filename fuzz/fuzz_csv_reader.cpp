// Fuzz target of the CSV reader: any bytes. Every record it gives stays within the
// record limit, its lines only go forward, and a sound record written back by the CSV
// writer reads again as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/csv_reader.h"
#include "app/csv_writer.h"

namespace {

using rangestudy::CsvReader;

// Stops the run: the fuzzer reports the input that got here.
void require(bool condition) {
  if (!condition) std::abort();
}

std::string written(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    rangestudy::appendCsvField(line, fields[i], i == 0);
  }
  return line + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  CsvReader reader(input);
  std::vector<std::string> fields;
  long lastLine = 0;
  while (reader.next(fields)) {
    require(reader.line() > lastLine);
    lastLine = reader.line();
    std::size_t bytes = 0;
    for (const std::string& field : fields) bytes += field.size();
    require(bytes <= CsvReader::maxRecordBytes);
    // A record of one empty field is an empty line when written: no record at all.
    if (reader.problem() != CsvReader::Problem::none) continue;
    if (fields.size() == 1 && fields[0].empty()) continue;
    if (fields[0].rfind("\xEF\xBB\xBF", 0) == 0) continue;  // read as a byte-order mark

    std::istringstream again(written(fields));
    CsvReader rereader(again);
    std::vector<std::string> reread;
    require(rereader.next(reread));
    require(rereader.problem() == CsvReader::Problem::none);
    require(reread == fields);
    require(!rereader.next(reread));
  }
  return 0;
}

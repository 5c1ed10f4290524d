// Fuzz target of the CSV chunker: any bytes, cut into pieces of a few records (the first
// byte chooses the delimiter and the piece size), each piece taken apart by a reader of
// its own and a record too long to hold read through the replay, must give exactly the
// records, problems and lines that one reader gives over the whole input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/csv_chunker.h"
#include "app/csv_reader.h"

namespace {

using rangestudy::CsvReader;
using rangestudy::CsvRecord;

struct Seen {
  std::vector<std::string> fields;
  rangestudy::CsvProblem problem;
  long line;
  bool operator==(const Seen&) const = default;
};

Seen seen(const CsvRecord& record) {
  Seen s{{}, record.problem(), record.line()};
  for (std::size_t i = 0; i < record.size(); ++i) s.fields.emplace_back(record.field(i));
  return s;
}

std::vector<Seen> readAll(CsvReader& reader) {
  std::vector<Seen> all;
  CsvRecord record;
  while (reader.next(record)) all.push_back(seen(record));
  return all;
}

std::vector<Seen> readInPieces(std::streambuf& input, char delimiter, long linesBefore,
                               std::size_t records) {
  rangestudy::CsvChunker chunker(input, delimiter, linesBefore, nullptr, {records * 7, records});
  std::vector<Seen> all;
  std::string piece;
  for (;;) {
    const auto next = chunker.next(piece, linesBefore);
    if (next == rangestudy::CsvChunker::Next::end) break;
    if (next == rangestudy::CsvChunker::Next::longRecord) {
      rangestudy::ReplayBuffer replay(piece, input);
      CsvReader reader(replay, delimiter, linesBefore);
      CsvRecord record;
      if (reader.next(record)) all.push_back(seen(record));
      chunker.resume(reader.linesRead(), reader.readFailed());
      continue;
    }
    rangestudy::ViewBuffer view(piece);
    CsvReader reader(view, delimiter, linesBefore);
    for (Seen& s : readAll(reader)) all.push_back(std::move(s));
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::array<char, 4> delimiters{',', ';', '\t', '|'};
  const char delimiter = delimiters[data[0] % delimiters.size()];
  const std::size_t records = 1 + (data[0] >> 2) % 8;
  // After a sound first record, read as the batch reads its header: the chunker starts
  // where it ends.
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::istringstream whole(text);
  CsvReader one(*whole.rdbuf(), delimiter);
  CsvRecord header;
  if (!one.next(header, true) || header.problem() != rangestudy::CsvProblem::none) return 0;
  const std::vector<Seen> expected = readAll(one);

  std::istringstream cut(text);
  CsvReader headerReader(*cut.rdbuf(), delimiter);
  headerReader.next(header, true);
  const std::vector<Seen> pieces =
      readInPieces(*cut.rdbuf(), delimiter, headerReader.linesRead(), records);
  if (!(pieces == expected)) std::abort();
  return 0;
}

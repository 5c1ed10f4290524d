// Reads CSV one record at a time (RFC 4180): fields separated by the delimiter (a comma
// unless told otherwise), records ended by LF or CR LF (the last one may lack it), a
// field in double quotes may hold delimiters, line ends and doubled quotes. A UTF-8
// byte-order mark at the start is skipped, and an empty line is no record.
//
// The bytes are taken from the stream buffer (sgetc, sbumpc, snextc), with no buffer of
// the reader's own beyond the record being built: the bytes that need no decision (all
// but the delimiter, quotes, CR, LF and NUL) are taken in runs, each of the others on
// its own. A record is kept only up to
// maxRecordBytes, so memory stays bounded whatever the input: a longer record is read to
// its end but not kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace rangestudy {

// What is wrong with a record. A malformed record ends where it would have ended had it
// been sound (a stray quote: at the end of its line), and the reader goes on after it.
enum class CsvProblem {
  none,
  unclosedQuote,
  quoteInUnquotedField,
  textAfterQuote,
  tooLong,
  nulByte
};

// One record: its fields' bytes one after the other, and where each field ends.
class CsvRecord {
 public:
  [[nodiscard]] std::size_t size() const { return ends_.size(); }
  [[nodiscard]] std::string_view field(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  [[nodiscard]] std::vector<std::string_view> fields() const;
  // The bytes of all its fields together.
  [[nodiscard]] std::size_t bytes() const { return bytes_.size(); }
  // The memory it holds for its bytes and field ends, used or not.
  [[nodiscard]] std::size_t capacity() const {
    return bytes_.capacity() + ends_.capacity() * sizeof(std::uint32_t);
  }
  // What is wrong with it; its fields are not to be used unless none.
  [[nodiscard]] CsvProblem problem() const { return problem_; }
  // The line on which it began, 1 for the input's first line.
  [[nodiscard]] long line() const { return line_; }

 private:
  friend class CsvReader;
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
  CsvProblem problem_ = CsvProblem::none;
  long line_ = 0;
};

class CsvReader {
 public:
  static constexpr std::size_t maxRecordBytes = 64 * 1024;

  explicit CsvReader(std::streambuf& input, char delimiter = ',')
      : input_(input), delimiter_(delimiter), bytes_(byteKinds(delimiter)) {}
  // A reader for input that begins after `linesBefore` lines of a larger input, at a
  // record's start (no byte-order mark is looked for there): its records carry the
  // lines of the whole.
  CsvReader(std::streambuf& input, char delimiter, long linesBefore)
      : input_(input),
        delimiter_(delimiter),
        bytes_(byteKinds(delimiter)),
        started_(true),
        linesRead_(linesBefore) {}

  // The next record; false at the end of the input. With stopAtProblem the record ends at
  // its first problem and the rest of it is not read (for a header, after which nothing
  // is read).
  bool next(CsvRecord& record, bool stopAtProblem = false);

  // True when reading the input failed (not its end): the stream buffer threw.
  [[nodiscard]] bool readFailed() const { return readFailed_; }
  // The line ends taken from the input so far (and the lines before, if given).
  [[nodiscard]] long linesRead() const { return linesRead_; }

 private:
  static constexpr int endOfInput = -1;
  enum class FieldState { start, unquoted, quoted, quoteInQuoted };
  enum class Step { more, recordEnds };
  // What a byte is to a run of plain bytes: taken as it is, the delimiter, or a byte
  // that needs the one-by-one steps.
  enum class ByteKind : std::uint8_t { plain, delimiter, special };
  using ByteKinds = std::array<ByteKind, 256>;
  static ByteKinds byteKinds(char delimiter);

  int peek();
  int get();
  void skipByteOrderMark();
  bool takeLineEnd(int c);
  int skipEmptyLines();
  void note(CsvRecord& record, CsvProblem problem);
  void keep(CsvRecord& record, int c);
  void endField(CsvRecord& record);
  void skipRestOfLine();
  Step takeByte(CsvRecord& record, FieldState& state, int c);
  Step takeUnquoted(CsvRecord& record, FieldState& state, int c);
  Step takeAfterQuote(CsvRecord& record, FieldState& state, int c);
  void takeRun(CsvRecord& record, FieldState& state);
  class RunBytes;
  void takeUnquotedRun(CsvRecord& record, FieldState& state, RunBytes& run);
  void takeQuotedRun(RunBytes& run);

  std::streambuf& input_;
  char delimiter_;
  ByteKinds bytes_;
  bool started_ = false;
  bool readFailed_ = false;
  // The bytes of a partial byte-order mark at the start, given back as data.
  std::string_view pending_;
  long linesRead_ = 0;
  std::size_t recordBytes_ = 0;
};

// "a quote is not closed", "longer than 65536 bytes", ...
std::string_view describeCsvProblem(CsvProblem problem);

}  // namespace rangestudy

// Reads CSV one record at a time (RFC 4180): fields separated by commas, records ended
// by LF or CR LF (the last one may lack it), a field in double quotes may hold commas,
// line ends and doubled quotes. A UTF-8 byte-order mark at the start is skipped, and an
// empty line is no record. A record may be at most maxRecordBytes long, so memory stays
// the same however long the input.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace rangestudy {

class CsvReader {
 public:
  static constexpr std::size_t maxRecordBytes = 64 * 1024;

  // What is wrong with a record. A malformed record ends where it would have ended had it
  // been sound (a stray quote: at the end of its line), and the reader goes on after it.
  enum class Problem {
    none,
    unclosedQuote,
    quoteInUnquotedField,
    textAfterQuote,
    tooLong,
    nulByte
  };

  explicit CsvReader(std::istream& input) : input_(input) {}

  // The next record into fields; false at the end of the input. When problem() is not
  // none the fields are not to be used.
  bool next(std::vector<std::string>& fields);

  [[nodiscard]] Problem problem() const { return problem_; }
  // The line on which the last record began, 1 for the input's first line.
  [[nodiscard]] long line() const { return recordLine_; }
  // True when reading the input failed (not its end).
  [[nodiscard]] bool readFailed() const { return input_.bad(); }

 private:
  static constexpr int endOfInput = -1;

  int peek();
  int get();
  bool refill();
  void skipByteOrderMark();
  bool takeLineEnd(int c);
  void note(Problem problem);
  void keep(std::string& field, int c);
  void skipRestOfLine();

  std::istream& input_;
  std::array<char, 16 * 1024> buffer_{};
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool started_ = false;
  long linesRead_ = 0;
  long recordLine_ = 0;
  std::size_t recordBytes_ = 0;
  Problem problem_ = Problem::none;
};

// "a quote is not closed", "longer than 65536 bytes", ...
std::string_view describeCsvProblem(CsvReader::Problem problem);

}  // namespace rangestudy

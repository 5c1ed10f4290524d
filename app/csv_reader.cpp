#include "app/csv_reader.h"

#include <algorithm>

namespace rangestudy {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Where a record stands while its bytes come in.
enum class FieldState { start, unquoted, quoted, quoteInQuoted };

}  // namespace

// Reads what the stream has now, at least one byte unless it has ended; keeps the bytes
// not yet taken at the front of the buffer.
bool CsvReader::refill() {
  if (position_ > 0) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(position_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= position_;
    position_ = 0;
  }
  if (end_ == buffer_.size()) return true;
  if (input_.peek() == std::char_traits<char>::eof()) return false;
  const std::streamsize room = static_cast<std::streamsize>(buffer_.size() - end_);
  const std::streamsize got = input_.readsome(buffer_.data() + end_, room);
  end_ += static_cast<std::size_t>(got);
  return got > 0;
}

int CsvReader::peek() {
  if (position_ == end_ && !refill()) return endOfInput;
  return static_cast<unsigned char>(buffer_[position_]);
}

int CsvReader::get() {
  const int c = peek();
  if (c == endOfInput) return c;
  ++position_;
  if (c == '\n') ++linesRead_;
  return c;
}

void CsvReader::skipByteOrderMark() {
  started_ = true;
  while (end_ - position_ < byteOrderMark.size() && refill()) {
  }
  const std::string_view start(buffer_.data() + position_, end_ - position_);
  if (start.substr(0, byteOrderMark.size()) == byteOrderMark) position_ += byteOrderMark.size();
}

// True when c ends the line: LF, or CR followed by LF (both taken).
bool CsvReader::takeLineEnd(int c) {
  if (c == '\n') return true;
  if (c != '\r' || peek() != '\n') return false;
  get();
  return true;
}

void CsvReader::note(Problem problem) {
  if (problem_ == Problem::none) problem_ = problem;
}

// Keeps a byte of a field while the record fits its limit.
void CsvReader::keep(std::string& field, int c) {
  if (c == '\0') note(Problem::nulByte);
  if (recordBytes_ <= maxRecordBytes) field += static_cast<char>(c);
}

void CsvReader::skipRestOfLine() {
  for (int c = get(); c != endOfInput && c != '\n'; c = get()) {
  }
}

bool CsvReader::next(std::vector<std::string>& fields) {
  if (!started_) skipByteOrderMark();
  fields.clear();
  problem_ = Problem::none;
  recordBytes_ = 0;

  int c = get();
  while (takeLineEnd(c)) c = get();  // empty lines
  if (c == endOfInput) return false;
  recordLine_ = linesRead_ + 1;

  fields.emplace_back();
  FieldState state = FieldState::start;
  for (;; c = get()) {
    if (c == endOfInput) {
      if (state == FieldState::quoted) note(Problem::unclosedQuote);
      return true;
    }
    const bool quotedText = state == FieldState::quoted;
    if (!quotedText && takeLineEnd(c)) return true;
    if (++recordBytes_ == maxRecordBytes + 1) note(Problem::tooLong);
    std::string& field = fields.back();
    switch (state) {
      case FieldState::start:
      case FieldState::unquoted:
        if (c == ',') {
          fields.emplace_back();
          state = FieldState::start;
        } else if (c == '"' && state == FieldState::start) {
          state = FieldState::quoted;
        } else if (c == '"') {
          note(Problem::quoteInUnquotedField);
          skipRestOfLine();
          return true;
        } else {
          keep(field, c);
          state = FieldState::unquoted;
        }
        break;
      case FieldState::quoted:
        if (c == '"') {
          state = FieldState::quoteInQuoted;
        } else {
          keep(field, c);
        }
        break;
      case FieldState::quoteInQuoted:
        if (c == '"') {
          keep(field, c);
          state = FieldState::quoted;
        } else if (c == ',') {
          fields.emplace_back();
          state = FieldState::start;
        } else {
          note(Problem::textAfterQuote);
          skipRestOfLine();
          return true;
        }
        break;
    }
  }
}

std::string_view describeCsvProblem(CsvReader::Problem problem) {
  switch (problem) {
    case CsvReader::Problem::none:
      return "no problem";
    case CsvReader::Problem::unclosedQuote:
      return "a quote is not closed before the end of the input";
    case CsvReader::Problem::quoteInUnquotedField:
      return "a quote inside a field that does not begin with one";
    case CsvReader::Problem::textAfterQuote:
      return "text after the closing quote of a field";
    case CsvReader::Problem::tooLong:
      return "longer than 65536 bytes";
    case CsvReader::Problem::nulByte:
      return "a NUL byte";
  }
  return "malformed";
}

}  // namespace rangestudy

#include "app/csv_reader.h"

namespace rangestudy {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// The bytes of a run gathered a few at a time, and appended to the record together.
class CsvReader::RunBytes {
 public:
  explicit RunBytes(std::string& record) : record_(record) {}
  // The record's bytes so far, these among them.
  [[nodiscard]] std::size_t recordSize() const { return record_.size() + size_; }
  void add(char c) {
    bytes_[size_++] = c;
    if (size_ == bytes_.size()) flush();
  }
  void flush() {
    record_.append(bytes_.data(), size_);
    size_ = 0;
  }

 private:
  std::string& record_;
  std::array<char, 256> bytes_;
  std::size_t size_ = 0;
};

CsvReader::ByteKinds CsvReader::byteKinds(char delimiter) {
  ByteKinds kinds{};
  for (const char c : {'"', '\r', '\n', '\0'}) {
    kinds[static_cast<unsigned char>(c)] = ByteKind::special;
  }
  // A delimiter that is one of those is taken one by one.
  ByteKind& kind = kinds[static_cast<unsigned char>(delimiter)];
  if (kind == ByteKind::plain) kind = ByteKind::delimiter;
  return kinds;
}

std::vector<std::string_view> CsvRecord::fields() const {
  std::vector<std::string_view> all;
  all.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) all.push_back(field(i));
  return all;
}

// The next byte without taking it. A stream buffer that throws has failed to read: the
// input ends there, and readFailed says so.
int CsvReader::peek() {
  if (!pending_.empty()) return static_cast<unsigned char>(pending_.front());
  if (readFailed_) return endOfInput;
  try {
    const std::streambuf::int_type c = input_.sgetc();
    if (c != std::streambuf::traits_type::eof()) return static_cast<unsigned char>(c);
  } catch (...) {
    readFailed_ = true;
  }
  return endOfInput;
}

int CsvReader::get() {
  int c = endOfInput;
  if (!pending_.empty()) {
    c = static_cast<unsigned char>(pending_.front());
    pending_.remove_prefix(1);
  } else if (!readFailed_) {
    try {
      const std::streambuf::int_type got = input_.sbumpc();
      if (got != std::streambuf::traits_type::eof()) c = static_cast<unsigned char>(got);
    } catch (...) {
      readFailed_ = true;
    }
  }
  if (c == '\n') ++linesRead_;
  return c;
}

// Takes the mark byte by byte; the bytes of a mark begun but not ended are data.
void CsvReader::skipByteOrderMark() {
  started_ = true;
  std::size_t matched = 0;
  while (matched < byteOrderMark.size() &&
         peek() == static_cast<unsigned char>(byteOrderMark[matched])) {
    get();
    ++matched;
  }
  if (matched < byteOrderMark.size()) pending_ = byteOrderMark.substr(0, matched);
}

// True when c ends the line: LF, or CR followed by LF (both taken).
bool CsvReader::takeLineEnd(int c) {
  if (c == '\n') return true;
  if (c != '\r' || peek() != '\n') return false;
  get();
  return true;
}

// The first byte after any empty lines.
int CsvReader::skipEmptyLines() {
  int c = get();
  while (takeLineEnd(c)) c = get();
  return c;
}

void CsvReader::note(CsvRecord& record, CsvProblem problem) {
  if (record.problem_ == CsvProblem::none) record.problem_ = problem;
}

// Keeps a byte of a field while the record fits its limit.
void CsvReader::keep(CsvRecord& record, int c) {
  if (c == '\0') note(record, CsvProblem::nulByte);
  if (recordBytes_ <= maxRecordBytes) record.bytes_ += static_cast<char>(c);
}

// Ends the field being built; past the limit no field is added, so that a line of
// delimiters costs no memory.
void CsvReader::endField(CsvRecord& record) {
  if (recordBytes_ <= maxRecordBytes) {
    record.ends_.push_back(static_cast<std::uint32_t>(record.bytes_.size()));
  }
}

void CsvReader::skipRestOfLine() {
  for (int c = get(); c != endOfInput && c != '\n'; c = get()) {
  }
}

// A byte at the start of a field or inside an unquoted one.
CsvReader::Step CsvReader::takeUnquoted(CsvRecord& record, FieldState& state, int c) {
  if (c == delimiter_) {
    endField(record);
    state = FieldState::start;
  } else if (c == '"' && state == FieldState::start) {
    state = FieldState::quoted;
  } else if (c == '"') {
    note(record, CsvProblem::quoteInUnquotedField);
    skipRestOfLine();
    return Step::recordEnds;
  } else {
    keep(record, c);
    state = FieldState::unquoted;
  }
  return Step::more;
}

// A byte right after a quote inside a quoted field: a doubled quote, or the field's end.
CsvReader::Step CsvReader::takeAfterQuote(CsvRecord& record, FieldState& state, int c) {
  if (c == '"') {
    keep(record, c);
    state = FieldState::quoted;
  } else if (c == delimiter_) {
    endField(record);
    state = FieldState::start;
  } else {
    note(record, CsvProblem::textAfterQuote);
    skipRestOfLine();
    return Step::recordEnds;
  }
  return Step::more;
}

CsvReader::Step CsvReader::takeByte(CsvRecord& record, FieldState& state, int c) {
  if (++recordBytes_ == maxRecordBytes + 1) note(record, CsvProblem::tooLong);
  switch (state) {
    case FieldState::start:
    case FieldState::unquoted:
      return takeUnquoted(record, state, c);
    case FieldState::quoted:
      if (c == '"') {
        state = FieldState::quoteInQuoted;
      } else {
        keep(record, c);
      }
      return Step::more;
    case FieldState::quoteInQuoted:
      return takeAfterQuote(record, state, c);
  }
  return Step::more;
}

// The plain bytes and delimiters that follow in an unquoted field, straight from the
// stream buffer; the first byte that needs a step of its own is left there. Only while
// the record is within its limit, so that the steps see it pass the limit.
void CsvReader::takeUnquotedRun(CsvRecord& record, FieldState& state, RunBytes& run) {
  using traits = std::streambuf::traits_type;
  for (auto got = input_.sgetc(); got != traits::eof() && recordBytes_ < maxRecordBytes;
       got = input_.snextc()) {
    const auto c = static_cast<unsigned char>(got);
    const ByteKind kind = bytes_[c];
    if (kind == ByteKind::special) return;
    ++recordBytes_;
    if (kind == ByteKind::delimiter) {
      // Within the limit, as every byte of a run is: the field ends.
      record.ends_.push_back(static_cast<std::uint32_t>(run.recordSize()));
      state = FieldState::start;
    } else {
      run.add(static_cast<char>(c));
      state = FieldState::unquoted;
    }
  }
}

// The bytes that follow in a quoted field up to a quote or a NUL byte, counting its line
// feeds, as takeUnquotedRun takes those of an unquoted one.
void CsvReader::takeQuotedRun(RunBytes& run) {
  using traits = std::streambuf::traits_type;
  for (auto got = input_.sgetc(); got != traits::eof() && recordBytes_ < maxRecordBytes;
       got = input_.snextc()) {
    const auto c = static_cast<char>(got);
    if (c == '"' || c == '\0') return;
    if (c == '\n') ++linesRead_;
    ++recordBytes_;
    run.add(c);
  }
}

// After a byte taken on its own, the run of bytes that follows it in its field. A stream
// buffer that throws ends the input as it does for get.
void CsvReader::takeRun(CsvRecord& record, FieldState& state) {
  if (!pending_.empty() || readFailed_) return;
  RunBytes run(record.bytes_);
  try {
    if (state == FieldState::start || state == FieldState::unquoted) {
      takeUnquotedRun(record, state, run);
    } else if (state == FieldState::quoted) {
      takeQuotedRun(run);
    }
  } catch (...) {
    readFailed_ = true;
  }
  run.flush();
}

bool CsvReader::next(CsvRecord& record, bool stopAtProblem) {
  if (!started_) skipByteOrderMark();
  record.bytes_.clear();
  record.ends_.clear();
  record.problem_ = CsvProblem::none;
  recordBytes_ = 0;

  int c = skipEmptyLines();
  if (c == endOfInput) return false;
  record.line_ = linesRead_ + 1;
  FieldState state = FieldState::start;
  for (;; c = get()) {
    if (c == endOfInput && state == FieldState::quoted) note(record, CsvProblem::unclosedQuote);
    if (c == endOfInput || (state != FieldState::quoted && takeLineEnd(c))) break;
    if (takeByte(record, state, c) == Step::recordEnds) break;
    if (stopAtProblem && record.problem_ != CsvProblem::none) break;
    takeRun(record, state);
  }
  // The last field ends with the record (within the limit, since a record over it is
  // not used).
  if (record.ends_.empty() || recordBytes_ <= maxRecordBytes) {
    record.ends_.push_back(static_cast<std::uint32_t>(record.bytes_.size()));
  }
  return true;
}

std::string_view describeCsvProblem(CsvProblem problem) {
  switch (problem) {
    case CsvProblem::none:
      return "no problem";
    case CsvProblem::unclosedQuote:
      return "a quote is not closed before the end of the input";
    case CsvProblem::quoteInUnquotedField:
      return "a quote inside a field that does not begin with one";
    case CsvProblem::textAfterQuote:
      return "text after the closing quote of a field";
    case CsvProblem::tooLong:
      return "longer than 65536 bytes";
    case CsvProblem::nulByte:
      return "a NUL byte";
  }
  return "malformed";
}

}  // namespace rangestudy

#include "app/csv_chunker.h"

#include <algorithm>

#include "app/csv_reader.h"

namespace rangestudy {

namespace {

// A record held past this many bytes is too long to be cut: CsvReader's limit, and room
// for its line end and the empty lines before it.
constexpr std::size_t longRecordBytes = CsvReader::maxRecordBytes + 2;
// At most this much is read at once.
constexpr std::size_t readBytes = 64 * 1024;

}  // namespace

CsvChunker::Next CsvChunker::next(std::string& bytes, long& linesBefore) {
  for (;;) {
    scan();
    if (boundary_ >= pieceSize_.bytes || records_ >= pieceSize_.records ||
        (ended_ && boundary_ > 0)) {
      takePiece(bytes, linesBefore);
      return Next::records;
    }
    if (scanned_ - boundary_ > longRecordBytes) {
      if (boundary_ > 0) {
        takePiece(bytes, linesBefore);
        return Next::records;
      }
      bytes.assign(held_);
      linesBefore = lines_;
      return Next::longRecord;
    }
    if (ended_) return Next::end;
    if (!readMore()) {
      ended_ = true;
      // What is left is the last record, unless a stop cut it short.
      if (boundary_ < held_.size() && !(stopRequested_ != nullptr && stopRequested_())) {
        boundary_ = held_.size();
        linesInRecords_ = linesInScanned_;
        ++records_;
      }
    }
  }
}

void CsvChunker::resume(long linesRead, bool readFailed) {
  held_.clear();
  scanned_ = boundary_ = records_ = 0;
  linesInScanned_ = linesInRecords_ = 0;
  state_ = State::start;
  lines_ = linesRead;
  readFailed_ = readFailed_ || readFailed;
  if (readFailed) ended_ = true;
}

// Reads what the input has at hand (waiting only when it has nothing) and follows it;
// false at the end of the input or when reading failed.
bool CsvChunker::readMore() {
  try {
    std::streamsize available = input_.in_avail();
    if (available <= 0) {
      if (input_.sgetc() == std::streambuf::traits_type::eof()) return false;
      available = std::max<std::streamsize>(input_.in_avail(), 1);
    }
    const std::size_t old = held_.size();
    held_.resize(old + std::min(static_cast<std::size_t>(available), readBytes));
    const std::streamsize got =
        input_.sgetn(held_.data() + old, static_cast<std::streamsize>(held_.size() - old));
    held_.resize(old + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
  } catch (...) {
    readFailed_ = true;
    return false;
  }
  return true;
}

// Follows the held bytes, a run at a time, until they end or the piece has its records.
void CsvChunker::scan() {
  while (scanned_ < held_.size() && records_ < pieceSize_.records) {
    switch (state_) {
      case State::start:
      case State::unquoted:
        scanUnquoted();
        break;
      case State::quoted:
        scanQuoted();
        break;
      case State::quoteInQuoted:
        afterQuote(held_[scanned_]);
        break;
      case State::restOfLine:
        scanRestOfLine();
        break;
    }
  }
}

// Outside quotes only a line feed (the record's end) and a quote (a quoted field at a
// field's start, a stray quote elsewhere, after which CsvReader skips the rest of the
// line) matter; whether a field starts there depends on the byte before alone.
void CsvChunker::scanUnquoted() {
  const auto begin = held_.begin() + static_cast<std::ptrdiff_t>(scanned_);
  const auto found = std::find_if(begin, held_.end(), [](char c) { return c == '\n' || c == '"'; });
  if (found != begin) state_ = found[-1] == delimiter_ ? State::start : State::unquoted;
  scanned_ = static_cast<std::size_t>(found - held_.begin());
  if (found == held_.end()) return;
  if (*found == '\n') {
    endRecord();
  } else {
    state_ = state_ == State::start ? State::quoted : State::restOfLine;
    ++scanned_;
  }
}

// Inside quotes only the next quote matters; the line feeds before it are counted.
void CsvChunker::scanQuoted() {
  const auto begin = held_.begin() + static_cast<std::ptrdiff_t>(scanned_);
  const auto quote = std::find(begin, held_.end(), '"');
  linesInScanned_ += std::count(begin, quote, '\n');
  scanned_ = static_cast<std::size_t>(quote - held_.begin());
  if (quote == held_.end()) return;
  state_ = State::quoteInQuoted;
  ++scanned_;
}

// Right after a quote inside a quoted field: a doubled quote, the field's end at a
// delimiter or the record's at a line feed; anything else makes CsvReader skip the rest
// of the line.
void CsvChunker::afterQuote(char c) {
  if (c == '\n') {
    endRecord();
    return;
  }
  if (c == '"') {
    state_ = State::quoted;
  } else {
    state_ = c == delimiter_ ? State::start : State::restOfLine;
  }
  ++scanned_;
}

void CsvChunker::scanRestOfLine() {
  const auto begin = held_.begin() + static_cast<std::ptrdiff_t>(scanned_);
  const auto end = std::find(begin, held_.end(), '\n');
  scanned_ = static_cast<std::size_t>(end - held_.begin());
  if (end != held_.end()) endRecord();
}

// The line feed at scanned_ ends a record: a piece may end after it.
void CsvChunker::endRecord() {
  ++linesInScanned_;
  ++scanned_;
  state_ = State::start;
  boundary_ = scanned_;
  linesInRecords_ = linesInScanned_;
  ++records_;
}

// The whole records held, into `bytes`; the rest stays held.
void CsvChunker::takePiece(std::string& bytes, long& linesBefore) {
  bytes.assign(held_, 0, boundary_);
  linesBefore = lines_;
  held_.erase(0, boundary_);
  scanned_ -= boundary_;
  boundary_ = 0;
  records_ = 0;
  lines_ += linesInRecords_;
  linesInScanned_ -= linesInRecords_;
  linesInRecords_ = 0;
}

}  // namespace rangestudy

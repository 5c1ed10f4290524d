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
  scan();
  return true;
}

void CsvChunker::scan() {
  for (; scanned_ < held_.size(); ++scanned_) {
    const char c = held_[scanned_];
    if (c == '\n') ++linesInScanned_;
    step(c);
  }
}

// Where CsvReader would be after the byte: a line feed outside a quoted field ends the
// record (a CR before it changes nothing), and so does the end of a line whose rest it
// skips.
void CsvChunker::step(char c) {
  switch (state_) {
    case State::start:
    case State::unquoted:
      if (c == '\n') {
        endRecord();
      } else if (c == delimiter_) {
        state_ = State::start;
      } else if (c == '"') {
        state_ = state_ == State::start ? State::quoted : State::restOfLine;
      } else {
        state_ = State::unquoted;
      }
      break;
    case State::quoted:
      if (c == '"') state_ = State::quoteInQuoted;
      break;
    case State::quoteInQuoted:
      if (c == '\n') {
        endRecord();
      } else if (c == '"') {
        state_ = State::quoted;
      } else {
        state_ = c == delimiter_ ? State::start : State::restOfLine;
      }
      break;
    case State::restOfLine:
      if (c == '\n') endRecord();
      break;
  }
}

void CsvChunker::endRecord() {
  state_ = State::start;
  boundary_ = scanned_ + 1;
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

// Cuts CSV input into pieces of whole records, so that readers on other threads can take
// each piece apart: the records end exactly where CsvReader ends them, and a piece says
// how many lines came before it, so its records carry the lines of the whole input.
//
// The chunker follows only what decides where a record ends (the quotes, the delimiter,
// the line feeds, and the rest of a line that a stray quote or text after a closing quote
// makes CsvReader skip); it keeps no fields. A record that grows past CsvReader's limit
// is not cut at all: the chunker hands it back with the bytes it holds of it, for a
// CsvReader on this thread to read to its end, so memory stays bounded by the piece size
// and the record limit whatever the input.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace rangestudy {

// A stream buffer over bytes held elsewhere.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());  // only read through
    setg(begin, begin, begin + bytes.size());
  }
};

// Some bytes, then the rest of another stream buffer, with no buffer of its own.
class ReplayBuffer : public std::streambuf {
 public:
  ReplayBuffer(std::string_view first, std::streambuf& rest) : rest_(rest) {
    char* begin = const_cast<char*>(first.data());  // only read through
    setg(begin, begin, begin + first.size());
  }

 protected:
  int_type underflow() override { return rest_.sgetc(); }
  int_type uflow() override { return rest_.sbumpc(); }

 private:
  std::streambuf& rest_;
};

// A piece is handed on once it holds this many bytes or records, or the input ends.
struct CsvPieceSize {
  std::size_t bytes = 64 * 1024;
  std::size_t records = 512;
};

class CsvChunker {
 public:
  enum class Next {
    records,     // `bytes` holds whole records
    longRecord,  // `bytes` holds the start of a record too long to hold
    end,         // no more input (or reading failed, or a stop came)
  };

  // Input positioned at a record's start after `linesBefore` lines. `stopRequested`,
  // asked when the input ends, says whether it ended because a stop came: then a record
  // that lacks its line end may have been cut short, and is left out.
  CsvChunker(std::streambuf& input, char delimiter, long linesBefore,
             bool (*stopRequested)() = nullptr, CsvPieceSize pieceSize = {})
      : input_(input),
        delimiter_(delimiter),
        lines_(linesBefore),
        stopRequested_(stopRequested),
        pieceSize_(pieceSize) {}

  // The next piece into `bytes`, and the lines of the input before it.
  Next next(std::string& bytes, long& linesBefore);

  // After longRecord the record is read from its start by one CsvReader::next, on a
  // ReplayBuffer of the bytes handed back and then the input; `resume` then goes on
  // after it, with that reader's linesRead and readFailed.
  void resume(long linesRead, bool readFailed);

  // True when reading the input failed (not its end): the stream buffer threw.
  [[nodiscard]] bool readFailed() const { return readFailed_; }

 private:
  enum class State { start, unquoted, quoted, quoteInQuoted, restOfLine };

  bool readMore();
  void scan();
  void scanUnquoted();
  void scanQuoted();
  void afterQuote(char c);
  void scanRestOfLine();
  void endRecord();
  void takePiece(std::string& bytes, long& linesBefore);

  std::streambuf& input_;
  char delimiter_;
  long lines_;  // the lines before the held bytes
  bool (*stopRequested_)();
  CsvPieceSize pieceSize_;
  bool readFailed_ = false;
  bool ended_ = false;
  std::string held_;            // bytes read and not yet handed on
  std::size_t scanned_ = 0;     // of held_, followed so far
  std::size_t boundary_ = 0;    // of held_, the end of its last whole record
  std::size_t records_ = 0;     // whole records of held_ (empty lines among them)
  long linesInScanned_ = 0;     // line feeds of held_ before scanned_
  long linesInRecords_ = 0;     // line feeds of held_ before boundary_
  State state_ = State::start;  // at scanned_
};

}  // namespace rangestudy

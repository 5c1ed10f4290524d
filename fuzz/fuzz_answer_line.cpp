// Fuzz target of the keyboard decoder with the answer line editor. The input is one flag
// byte and then the keyboard's bytes; the byte 0xFF stands for the Esc delay running out.
// The bytes go through KeyDecoder into readAnswerLine, question after question, on one
// screen. The lines must match a reference that scans the bytes with lookahead (so no
// byte of a key sequence can become a character of an answer), and the screen must
// stay within its rules: printable cells, the cursor in the window, the 25th line blank,
// each answer echoed right after its prompt.
//
// Flag byte: bit 0, a line feed is Enter (input from a pipe); bit 1, the end of input
// gives a last Enter (else the last readAnswerLine must throw InputEnded); bits 2-7 set
// the prompt lengths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/screen_model.h"
#include "console/terminal.h"

namespace {

using rangestudy::Key;
using rangestudy::KeyKind;
using rangestudy::ScreenModel;

constexpr unsigned char delayByte = 0xff;
constexpr unsigned char escapeByte = 0x1b;
constexpr int endOfInput = -1;
constexpr std::size_t promptLengthLimit = 190;

// Stops the run: the fuzzer reports the input that got here.
void require(bool condition) {
  if (!condition) std::abort();
}

bool isPrintable(int byte) { return byte >= 0x20 && byte <= 0x7e; }

bool isContinuation(int byte) { return byte >= 0x80 && byte <= 0xbf; }
bool isCharacterLead(int byte) { return byte >= 0xc0 && byte <= 0xf7; }
int continuationsAfter(int lead) { return lead < 0xe0 ? 1 : (lead < 0xf0 ? 2 : 3); }

// The reference's view of the bytes: each scan starts at a byte and returns the index of
// the first byte it does not consume. The end of input counts as the delay running out.
class ReferenceScan {
 public:
  ReferenceScan(std::span<const std::uint8_t> bytes, bool lineFeedIsEnter)
      : bytes_(bytes), lineFeedIsEnter_(lineFeedIsEnter) {}

  std::vector<Key> keys() {
    std::size_t i = 0;
    while (i < bytes_.size()) i = ground(i);
    return keys_;
  }

 private:
  [[nodiscard]] int at(std::size_t i) const {
    return i < bytes_.size() ? int{bytes_[i]} : endOfInput;
  }
  [[nodiscard]] bool isDelay(std::size_t i) const {
    return at(i) == delayByte || at(i) == endOfInput;
  }

  std::size_t ground(std::size_t i) {
    const int byte = at(i);
    if (byte == delayByte) return i + 1;
    const bool afterCarriageReturn = afterCarriageReturn_;
    afterCarriageReturn_ = byte == 0x0d;
    if (isPrintable(byte)) keys_.push_back({KeyKind::character, static_cast<char>(byte)});
    if (byte == 0x7f || byte == 0x08) keys_.push_back({KeyKind::backspace});
    if (byte == 0x0d) keys_.push_back({KeyKind::enter});
    if (byte == 0x0a && lineFeedIsEnter_ && !afterCarriageReturn) {
      keys_.push_back({KeyKind::enter});
    }
    if (byte == escapeByte) return afterEscape(i + 1);
    // An 8-bit introducer is ESC and the byte 0x40 below it.
    for (const int c1 : {0x9b, 0x8f, 0x90, 0x98, 0x9d, 0x9e, 0x9f}) {
      if (byte == c1) return introduced(i + 1, byte - 0x40);
    }
    if (isCharacterLead(byte)) return character(i);
    return i + 1;
  }

  // `i` is the byte after an ESC.
  std::size_t afterEscape(std::size_t i) {
    const int introducer = at(i);
    if (isDelay(i)) {
      keys_.push_back({KeyKind::escape});
      return i + 1;
    }
    if (introducer == '[' || introducer == 'O' || introducer == ']' || introducer == 'P' ||
        introducer == '_' || introducer == '^' || introducer == 'X') {
      return introduced(i + 1, introducer);
    }
    if (isPrintable(introducer) || introducer == 0x7f) return i + 1;  // an Alt key
    if (isCharacterLead(introducer)) return character(i);             // Alt and a character
    keys_.push_back({KeyKind::escape});
    return i;  // the byte after the ESC is taken afresh
  }

  // `i` is the byte after the introducer.
  std::size_t introduced(std::size_t i, int introducer) {
    if (introducer == '[' || introducer == 'O') return sequence(i, introducer == '[');
    return terminalString(i);
  }

  std::size_t sequence(std::size_t start, bool csi) {
    std::size_t end = start;
    while (at(end) >= 0x20 && at(end) <= 0x3f) ++end;
    const int final = at(end);
    if (final == 'D' && end == start) keys_.push_back({KeyKind::left});
    if (final == 'M' && end == start && csi) return mouseReport(end + 1);
    // A final byte or the delay closes the sequence; any other byte is taken afresh.
    const bool closed = isDelay(end) || (final >= 0x40 && final <= 0x7e);
    return closed ? end + 1 : end;
  }

  // Three bytes of any value; the delay drops the report.
  std::size_t mouseReport(std::size_t i) {
    for (int taken = 0; taken < 3; ++taken, ++i) {
      if (isDelay(i)) return i + 1;
    }
    return i;
  }

  std::size_t terminalString(std::size_t i) {
    std::size_t length = 0;
    int awaited = 0;  // continuation bytes of a UTF-8 character in the string
    for (;; ++i) {
      if (isDelay(i)) return i + 1;
      const int byte = at(i);
      const bool continues = awaited > 0 && isContinuation(byte);
      if (!continues) {
        awaited = 0;
        if (byte == 0x07 || byte == 0x9c) return i + 1;
        // An Enter ends an unfinished string and is taken afresh: no report holds one.
        if (byte == 0x0d || (byte == 0x0a && lineFeedIsEnter_)) return i;
        if (byte == escapeByte) {
          if (isDelay(i + 1) || at(i + 1) == '\\') return i + 2;
          return i;  // the ESC starts a sequence of its own
        }
      }
      if (length == rangestudy::longestTerminalString) return i;  // taken as typed
      ++length;
      if (continues) {
        --awaited;
      } else if (isCharacterLead(byte)) {
        awaited = continuationsAfter(byte);
      }
    }
  }

  // `i` is the lead byte; a byte that is no continuation is taken afresh.
  std::size_t character(std::size_t i) {
    std::size_t end = i + 1;
    for (int awaited = continuationsAfter(at(i)); awaited > 0 && isContinuation(at(end));
         --awaited) {
      ++end;
    }
    return end;
  }

  std::span<const std::uint8_t> bytes_;
  bool lineFeedIsEnter_;
  bool afterCarriageReturn_ = false;
  std::vector<Key> keys_;
};

// The answer lines the keys make; the line still open at the end comes last.
std::vector<std::string> referenceLines(const std::vector<Key>& keys) {
  std::vector<std::string> lines(1);
  for (const Key& key : keys) {
    std::string& line = lines.back();
    switch (key.kind) {
      case KeyKind::character:
        if (line.size() < rangestudy::maxAnswerLength) line += key.character;
        break;
      case KeyKind::backspace:
      case KeyKind::left:
        if (!line.empty()) line.pop_back();
        break;
      case KeyKind::escape:
        line.clear();
        break;
      case KeyKind::enter:
        lines.emplace_back();
        break;
    }
  }
  return lines;
}

// A cursor place that scrolling does not move: window cells counted from the top line
// of the screen as it was at the last clear.
long virtualPlace(const ScreenModel& screen) {
  return (static_cast<long>(screen.scrollsSinceClear()) + screen.cursorRow()) *
             rangestudy::lineWidth +
         screen.cursorColumn();
}

// The cell at a virtual place.
char cellAt(const ScreenModel& screen, long place) {
  const long row = place / rangestudy::lineWidth - static_cast<long>(screen.scrollsSinceClear());
  require(row >= 0 && row < rangestudy::windowRows);
  return screen.cell(static_cast<int>(row), static_cast<int>(place % rangestudy::lineWidth));
}

// The keyboard of the fuzz input: bytes into the decoder, keys out.
class FuzzTerminal : public rangestudy::Terminal {
 public:
  FuzzTerminal(std::span<const std::uint8_t> bytes, bool lineFeedIsEnter, bool lastEnter)
      : bytes_(bytes), decoder_(lineFeedIsEnter), lastEnter_(lastEnter) {}

  // Checks the cursor whenever the screen is shown, and notes how far the answer went.
  void present(const ScreenModel& screen) override {
    require(screen.cursorVisible());
    require(screen.cursorRow() >= 0 && screen.cursorRow() < rangestudy::windowRows);
    require(screen.cursorColumn() >= 0 && screen.cursorColumn() < rangestudy::lineWidth);
    furthest_ = std::max(furthest_, virtualPlace(screen));
  }

  std::optional<Key> nextKey() override {
    for (;;) {
      if (std::optional<Key> key = decoder_.takeKey()) return key;
      if (next_ < bytes_.size()) {
        const std::uint8_t byte = bytes_[next_++];
        if (byte == delayByte) {
          decoder_.expireDelay();
        } else {
          decoder_.feed(byte);
        }
        continue;
      }
      if (!ended_) {
        decoder_.expireDelay();
        ended_ = true;
        continue;
      }
      if (lastEnter_ && !lastEnterGiven_) {
        lastEnterGiven_ = true;
        return Key{KeyKind::enter};
      }
      return std::nullopt;
    }
  }

  void restore() override {}

  [[nodiscard]] bool lastEnterGiven() const { return lastEnterGiven_; }
  // The furthest cursor place shown since the last call.
  long takeFurthest(long from) {
    const long furthest = std::max(furthest_, from);
    furthest_ = 0;
    return furthest;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
  rangestudy::KeyDecoder decoder_;
  bool lastEnter_;
  bool ended_ = false;
  bool lastEnterGiven_ = false;
  long furthest_ = 0;
};

// Every cell of the rows `firstRow` to `lastRow` printable, those of the 25th line blank.
void checkCells(const ScreenModel& screen, int firstRow = 0,
                int lastRow = rangestudy::screenRows - 1) {
  for (int row = std::max(firstRow, 0); row <= lastRow; ++row) {
    for (const char c : screen.row(row)) {
      require(isPrintable(static_cast<unsigned char>(c)));
      require(row < rangestudy::windowRows || c == ' ');
    }
  }
}

// The answer after its "? ", erased cells blank up to where the answer reached, the
// cursor right after the answer, hidden again.
void checkEcho(const ScreenModel& screen, long start, long furthest, const std::string& line) {
  require(!screen.cursorVisible());
  require(cellAt(screen, start - 2) == '?' && cellAt(screen, start - 1) == ' ');
  const auto end = start + static_cast<long>(line.size());
  for (long place = start; place < end; ++place) {
    require(cellAt(screen, place) == line[static_cast<std::size_t>(place - start)]);
  }
  for (long place = end; place < furthest; ++place) require(cellAt(screen, place) == ' ');
  require(virtualPlace(screen) == end);
}

// The answer line: at most 255 printable characters.
void checkLine(const std::string& line) {
  require(line.size() <= rangestudy::maxAnswerLength);
  for (const char c : line) require(isPrintable(static_cast<unsigned char>(c)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const bool lineFeedIsEnter = (flags & 1) != 0;
  const bool lastEnter = (flags & 2) != 0;
  const std::size_t promptBase = flags >> 2;

  FuzzTerminal terminal(bytes, lineFeedIsEnter, lastEnter);
  ScreenModel screen;
  screen.clear();
  std::vector<std::string> lines;
  bool inputEnded = false;
  for (std::size_t question = 0; !terminal.lastEnterGiven(); ++question) {
    const std::size_t promptLength = (promptBase * 3 + question * 37) % promptLengthLimit;
    for (std::size_t i = 0; i < promptLength; ++i) screen.putChar(static_cast<char>('a' + i % 26));
    screen.writeRun("? ");
    const long start = virtualPlace(screen);
    const long firstPlace = start - static_cast<long>(promptLength) - 2;
    std::string line;
    try {
      line = rangestudy::readAnswerLine(screen, terminal);
    } catch (const rangestudy::InputEnded&) {
      require(!screen.cursorVisible());
      inputEnded = true;
      break;
    }
    checkLine(line);
    checkEcho(screen, start, terminal.takeFurthest(start), line);
    // The rows of this prompt and answer, as far as they are still in the window.
    checkCells(screen,
               static_cast<int>(firstPlace / rangestudy::lineWidth -
                                static_cast<long>(screen.scrollsSinceClear())),
               screen.cursorRow());
    lines.push_back(line);
    screen.lineEnd();
  }
  checkCells(screen);
  require(inputEnded != lastEnter);

  std::vector<std::string> expected = referenceLines(ReferenceScan(bytes, lineFeedIsEnter).keys());
  if (!lastEnter) expected.pop_back();  // the line cut off by the end of input
  require(lines == expected);
  return 0;
}

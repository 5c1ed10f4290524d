// The frame differ: a copy of the terminal's cells and cursor, and the cheapest
// sequences that bring them up to date. The sequences are listed in terminal_renderer.h.
#include "console/terminal_renderer.h"

#include <algorithm>

namespace rangestudy {

namespace {

constexpr const char* autowrapOff = "\x1b[?7l";
constexpr const char* autowrapOn = "\x1b[?7h";
constexpr const char* scrollRegionWindow = "\x1b[1;24r";
constexpr const char* scrollRegionReset = "\x1b[r";
constexpr const char* eraseBelow = "\x1b[J";
constexpr const char* eraseLineTail = "\x1b[K";
constexpr const char* cursorHide = "\x1b[?25l";
constexpr const char* cursorShow = "\x1b[?25h";
// Longest forward move tried as the cells themselves, backward move as BS bytes: a byte
// a column, while CUF and CUB take 3 or 4 bytes up to 9 columns.
constexpr int longestRewrite = 4;
constexpr int longestBackspaces = 4;
// A tail of blanks longer than this is erased with EL rather than written.
constexpr int longestBlankRun = 3;

// CSI with one numeric parameter; a parameter of 1 is left out (its default).
std::string csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

// CUP to a 0-based cell, in its shortest form.
std::string cursorPosition(int row, int column) {
  if (row == 0 && column == 0) return "\x1b[H";
  std::string s = "\x1b[";
  s += std::to_string(row + 1);
  if (column != 0) {
    s += ';';
    s += std::to_string(column + 1);
  }
  s += 'H';
  return s;
}

void keepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

TerminalRenderer::TerminalRenderer(int rows, int columns) { resize(rows, columns); }

void TerminalRenderer::resize(int rows, int columns) {
  // A size of 0 is what an unset terminal reports: take the screen's own size.
  rows_ = rows > 0 ? rows : windowRows;
  columns_ = columns > 0 ? columns : lineWidth;
  valid_ = false;
}

int TerminalRenderer::shownRows() const { return std::min(rows_, windowRows); }

int TerminalRenderer::shownColumns() const { return std::min(columns_, lineWidth); }

TerminalRenderer::Cell TerminalRenderer::clippedCursor(const ScreenModel& screen) const {
  return {std::min(screen.cursorRow(), shownRows() - 1),
          std::min(screen.cursorColumn(), shownColumns() - 1)};
}

std::string TerminalRenderer::render(const ScreenModel& screen) {
  const bool cleared = screen.clearCount() != clearCount_ || screen.scrollsSinceClear() < scrolls_;
  if (valid_ && cleared) {
    // A cleared screen goes either as an erase and its new text, or as the differences
    // from what the terminal shows (successive question screens share much of their
    // text): whichever is shorter.
    TerminalRenderer diffed = *this;
    std::string viaErase = renderFrame(screen, FrameStart::erase);
    std::string viaDiff = diffed.renderFrame(screen, FrameStart::diff);
    if (viaDiff.size() < viaErase.size()) {
      *this = diffed;
      return viaDiff;
    }
    return viaErase;
  }
  return renderFrame(screen, FrameStart::diff);
}

std::string TerminalRenderer::renderFrame(const ScreenModel& screen, FrameStart start) {
  std::string out;
  if (!valid_) cursorShown_.reset();  // the terminal may show it or not
  if (!screen.cursorVisible()) setCursorShown(out, false);
  if (!valid_) {
    resetTerminal(out);
  } else if (start == FrameStart::erase) {
    eraseScreen(out);
  } else if (screen.clearCount() == clearCount_ && screen.scrollsSinceClear() > scrolls_) {
    scrollRegion(out, screen.scrollsSinceClear() - scrolls_);
  }
  clearCount_ = screen.clearCount();
  scrolls_ = screen.scrollsSinceClear();
  for (int row = 0; row < shownRows(); ++row) drawRow(out, screen, row);
  if (screen.cursorVisible()) {
    const Cell cursor = clippedCursor(screen);
    moveTo(out, cursor.row, cursor.column);
    setCursorShown(out, true);
  }
  return out;
}

std::string TerminalRenderer::restoreSequence(const ScreenModel& screen) const {
  if (!started_) return {};
  const Cell cursor = clippedCursor(screen);
  // DECSTBM homes the cursor, so the reset comes before the cursor's placement. Output
  // that stopped within a line (the error line) gets a line end, so that whatever the
  // shell writes next starts just below it.
  const std::string_view belowLastOutput = screen.cursorColumn() != 0 ? "\r\n" : "";
  return std::string(scrollRegionReset) + cursorPosition(cursor.row, cursor.column) +
         std::string(belowLastOutput) + autowrapOn + cursorShow;
}

// Modes set again and the screen erased: after start, a resize, a stop and continue.
void TerminalRenderer::resetTerminal(std::string& out) {
  out += autowrapOff;
  out += canScrollRegion() ? scrollRegionWindow : scrollRegionReset;
  started_ = true;
  valid_ = true;
  cursorRow_.reset();  // DECSTBM homes the cursor on most terminals, not on all
  cursorColumn_.reset();
  eraseScreen(out);
}

// Home, then erase to the end of the screen: a cleared screen is drawn from its top left.
void TerminalRenderer::eraseScreen(std::string& out) {
  moveTo(out, 0, 0);
  out += eraseBelow;
  for (auto& row : shown_) row.fill(' ');
}

// The region's rows move up; the new bottom rows come in blank. Too many lines, or a
// terminal too short for the region, leave it to the row diff instead.
void TerminalRenderer::scrollRegion(std::string& out, std::uint64_t lines) {
  if (!canScrollRegion() || lines >= static_cast<std::uint64_t>(windowRows)) return;
  const int count = static_cast<int>(lines);
  moveTo(out, windowRows - 1, 0);
  out.append(static_cast<std::size_t>(count), '\n');  // column stays 1, with or without ONLCR
  std::move(shown_.begin() + count, shown_.end(), shown_.begin());
  std::for_each(shown_.end() - count, shown_.end(), [](auto& row) { row.fill(' '); });
}

// Writes the changed cells of one row, left to right; a changed tail of blanks beyond the
// row's last character goes with EL when that is shorter.
void TerminalRenderer::drawRow(std::string& out, const ScreenModel& screen, int row) {
  const std::string_view wanted = screen.row(row);
  const auto& shown = shown_[row];
  const int width = shownColumns();
  int textEnd = width;
  while (textEnd > 0 && wanted[textEnd - 1] == ' ') --textEnd;
  int tailFirst = -1;
  int tailLast = -1;
  for (int column = 0; column < width; ++column) {
    if (wanted[column] == shown[column]) continue;
    if (column < textEnd) {
      moveTo(out, row, column);
      writeCell(out, row, column, wanted[column]);
    } else {
      if (tailFirst < 0) tailFirst = column;
      tailLast = column;
    }
  }
  if (tailFirst < 0) return;
  // Erasing avoids the terminal's last column, whose cursor behaviour varies.
  if (tailLast - tailFirst + 1 > longestBlankRun || tailLast == columns_ - 1) {
    eraseRowTail(out, row, textEnd, tailFirst);
    return;
  }
  for (int column = tailFirst; column <= tailLast; ++column) {
    if (shown[column] == ' ') continue;
    moveTo(out, row, column);
    writeCell(out, row, column, ' ');
  }
}

// EL from wherever is cheapest to reach between the row's last character and its first
// changed blank.
void TerminalRenderer::eraseRowTail(std::string& out, int row, int fromColumn, int firstChanged) {
  const bool cursorInRange = cursorRow_ == row && cursorColumn_.has_value() &&
                             *cursorColumn_ >= fromColumn && *cursorColumn_ <= firstChanged;
  if (!cursorInRange) {
    std::string toStart = cheapestMove(row, fromColumn);
    std::string toFirst = cheapestMove(row, firstChanged);
    const int column = toStart.size() <= toFirst.size() ? fromColumn : firstChanged;
    out += toStart.size() <= toFirst.size() ? toStart : toFirst;
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  out += eraseLineTail;
  std::fill(shown_[row].begin() + *cursorColumn_, shown_[row].end(), ' ');
}

void TerminalRenderer::writeCell(std::string& out, int row, int column, char c) {
  out += c;
  shown_[row][column] = c;
  cursorRow_ = row;
  if (column + 1 < columns_) {
    cursorColumn_ = column + 1;
  } else {
    cursorColumn_.reset();  // at the right edge: pending wrap, or stuck there
  }
}

void TerminalRenderer::moveTo(std::string& out, int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  out += cheapestMove(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

// The shortest of: CUP; a vertical step (CUU, CUD, CR LF) and then a horizontal one.
std::string TerminalRenderer::cheapestMove(int row, int column) const {
  std::string best = cursorPosition(row, column);
  if (!cursorRow_.has_value()) return best;
  const int from = *cursorRow_;
  if (row == from) {
    keepShorter(best, horizontalMove(row, cursorColumn_, column));
  } else if (row > from) {
    keepShorter(best, csi(row - from, 'B') + horizontalMove(row, cursorColumn_, column));
    // Every LF starts above the target row, so above the bottom one: none of them scrolls.
    if (row - from <= 2) {
      std::string lines;
      for (int i = from; i < row; ++i) lines += "\r\n";
      keepShorter(best, lines + horizontalMove(row, 0, column));
    }
  } else {
    keepShorter(best, csi(from - row, 'A') + horizontalMove(row, cursorColumn_, column));
  }
  return best;
}

// The shortest way along one row: rewriting the cells passed over (they already show
// what they should), CUF, BS, CUB, CR then forward, or CHA.
std::string TerminalRenderer::horizontalMove(int row, std::optional<int> fromColumn,
                                             int column) const {
  std::string best = csi(column + 1, 'G');
  auto forwardFrom = [&](int start) {
    const int distance = column - start;
    std::string step = csi(distance, 'C');
    if (distance <= longestRewrite) {
      keepShorter(step, std::string(shown_[row].begin() + start, shown_[row].begin() + column));
    }
    return step;
  };
  std::string fromLineStart = "\r";
  if (column != 0) fromLineStart += forwardFrom(0);
  keepShorter(best, std::move(fromLineStart));
  if (!fromColumn.has_value()) return best;
  const int from = *fromColumn;
  if (column == from) return {};
  if (column > from) {
    keepShorter(best, forwardFrom(from));
  } else {
    const int distance = from - column;
    keepShorter(best,
                distance <= longestBackspaces ? std::string(distance, '\b') : csi(distance, 'D'));
  }
  return best;
}

void TerminalRenderer::setCursorShown(std::string& out, bool shown) {
  if (cursorShown_ == shown) return;
  out += shown ? cursorShow : cursorHide;
  cursorShown_ = shown;
}

}  // namespace rangestudy

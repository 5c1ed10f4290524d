/*
 * Models the screen as cells and a cursor. Text goes in through putChar, which calls lineEnd at
 * column 80; lineEnd scrolls once the cursor is on the last window row. The counters let a
 * renderer notice clears and scrolls.
 */
#include "console/screen_model.h"

#include <algorithm>

namespace rangestudy {

namespace {
constexpr int lastWindowRow = windowRows - 1;
}

ScreenModel::ScreenModel() {
  for (auto& line : cells_) line.fill(' ');
}

void ScreenModel::clear() {
  for (auto& line : cells_) line.fill(' ');
  cursorRow_ = 0;
  cursorColumn_ = 0;
  ++clearCount_;
  scrollsSinceClear_ = 0;
}

void ScreenModel::putChar(char c) {
  cells_[cursorRow_][cursorColumn_] = c;
  if (++cursorColumn_ == lineWidth) lineEnd();
}

void ScreenModel::lineEnd() {
  cursorColumn_ = 0;
  if (cursorRow_ < lastWindowRow) {
    ++cursorRow_;
    return;
  }
  // Scroll window lines 2 to 24 up by one; the 25th line is outside the window.
  std::move(cells_.begin() + 1, cells_.begin() + windowRows, cells_.begin());
  // The move leaves the old text in this row too.
  cells_[lastWindowRow].fill(' ');
  ++scrollsSinceClear_;
}

void ScreenModel::writeItem(std::string_view text) {
  if (text.empty()) return;
  // From column 78, 2 characters fit and 3 go to the next line.
  if (cursorColumn_ + text.size() > static_cast<std::size_t>(lineWidth)) lineEnd();
  writeRun(text);
}

void ScreenModel::writeRun(std::string_view text) {
  for (char c : text) putChar(c);
}

void ScreenModel::eraseBack() {
  if (cursorColumn_ > 0) {
    --cursorColumn_;
  } else if (cursorRow_ > 0) {
    // From row 3, column 0 the cursor goes to row 2, column 79.
    --cursorRow_;
    cursorColumn_ = lineWidth - 1;
  } else {
    return;
  }
  cells_[cursorRow_][cursorColumn_] = ' ';
}

}  // namespace rangestudy

// The 25 x 80 text screen as the study sees it: cells, cursor, the fit rule,
// the automatic wrap at column 80 and the scrolling of window lines 1 to 24.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rangestudy {

inline constexpr int lineWidth = 80;
inline constexpr int screenRows = 25;
inline constexpr int windowRows = 24;

class ScreenModel {
 public:
  ScreenModel();

  // All 25 lines blank, cursor to the top left.
  void clear();
  // One character at the cursor, then the automatic wrap when column 80 is passed.
  void putChar(char c);
  // Column 0; next window line, or a scroll of lines 1 to 24 on the last one.
  void lineEnd();
  // An item under the fit rule: a line end first when it does not fit in the rest of the line.
  void writeItem(std::string_view text);
  // Characters one by one with the automatic wrap, never moved as a whole (prompts).
  void writeRun(std::string_view text);
  // Backspace on the screen: one cell back (across the line start to column 80 of the
  // line above), a blank there, and the cursor left on that cell.
  void eraseBack();

  [[nodiscard]] char cell(int row, int column) const { return cells_[row][column]; }
  [[nodiscard]] std::string_view row(int row) const {
    return {cells_[row].data(), static_cast<std::size_t>(lineWidth)};
  }
  [[nodiscard]] int cursorRow() const { return cursorRow_; }
  [[nodiscard]] int cursorColumn() const { return cursorColumn_; }
  [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // Change history for a renderer: how often the screen was cleared, and how many
  // scrolls of the window happened since the last clear.
  [[nodiscard]] std::uint64_t clearCount() const { return clearCount_; }
  [[nodiscard]] std::uint64_t scrollsSinceClear() const { return scrollsSinceClear_; }

 private:
  std::array<std::array<char, lineWidth>, screenRows> cells_{};
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool cursorVisible_ = false;
  std::uint64_t clearCount_ = 0;
  std::uint64_t scrollsSinceClear_ = 0;
};

}  // namespace rangestudy

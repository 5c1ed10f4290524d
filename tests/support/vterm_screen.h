// A real terminal emulator (libvterm) fed with the program's output, read back cell by cell.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace rangestudy::testing {

class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  // What the emulated terminal answers to the queries it was fed (cursor position,
  // device attributes), to be sent back to the program as a real terminal would.
  [[nodiscard]] std::string takeReplies();
  void resize(int rows, int columns);

  // The text of one row (0-based), every cell, blanks included.
  [[nodiscard]] std::string row(int row) const;
  // The whole screen, one line per row, trailing blanks removed.
  [[nodiscard]] std::string text() const;
  [[nodiscard]] int cursorRow() const;
  [[nodiscard]] int cursorColumn() const;
  [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
  [[nodiscard]] int bells() const { return bells_; }
  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }

 private:
  friend struct VtermScreenAccess;

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace rangestudy::testing

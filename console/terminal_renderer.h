// Brings a terminal up to date with the screen model, sending only what changed.
//
// Sequences it sends (ECMA-48 / VT100):
//   ESC [ ? 7 l, ESC [ ? 7 h    DECAWM: autowrap off while the program runs, on at the end
//   ESC [ 1 ; 24 r, ESC [ r     DECSTBM: scroll region rows 1-24; reset at the end
//   ESC [ J                     ED: erase from the cursor to the end of the screen (from home:
//                               all of it)
//   ESC [ K                     EL: erase from the cursor to the end of the line
//   ESC [ r ; c H               CUP: cursor to row r, column c (ESC [ r H, ESC [ H short forms)
//   ESC [ n A, B, C, D          CUU, CUD, CUF, CUB: cursor up, down, right, left by n
//   ESC [ n G                   CHA: cursor to column n of its row
//   ESC [ ? 25 l, ESC [ ? 25 h  DECTCEM: hide, show the cursor
//   CR, LF, BS                  column 1; next row (at row 24 it scrolls the region); left
// It never sends colours (the terminal's defaults are the normal colours) and never
// writes the 25th line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen_model.h"

namespace rangestudy {

// Pure: a screen model in, the bytes for the terminal out. It keeps a copy of what the
// terminal shows and where the terminal's cursor stands, so that a frame carries only
// the changes: a clear, a scroll of the region, the changed runs of each row, the
// cursor. Window lines 1 to 24 are terminal rows 1 to 24 at the top left; a smaller
// terminal shows only what fits.
class TerminalRenderer {
 public:
  explicit TerminalRenderer(int rows = windowRows, int columns = lineWidth);

  // The terminal's new size; the next frame is a whole redraw.
  void resize(int rows, int columns);
  // Forget what the terminal shows (it was changed behind our back): the next frame
  // sets the modes again and redraws everything.
  void invalidate() { valid_ = false; }
  // The bytes that bring the terminal from its last frame to `screen`.
  [[nodiscard]] std::string render(const ScreenModel& screen);
  // The bytes that give the terminal back: scroll region reset, cursor at the model's
  // cursor, autowrap on, cursor shown. Empty when no frame was ever sent.
  [[nodiscard]] std::string restoreSequence(const ScreenModel& screen) const;

  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }

 private:
  struct Cell {
    int row;
    int column;
  };

  [[nodiscard]] int shownRows() const;
  [[nodiscard]] int shownColumns() const;
  [[nodiscard]] bool canScrollRegion() const { return rows_ >= windowRows; }
  [[nodiscard]] Cell clippedCursor(const ScreenModel& screen) const;

  enum class FrameStart { diff, erase };
  [[nodiscard]] std::string renderFrame(const ScreenModel& screen, FrameStart start);
  void resetTerminal(std::string& out);
  void eraseScreen(std::string& out);
  void scrollRegion(std::string& out, std::uint64_t lines);
  void drawRow(std::string& out, const ScreenModel& screen, int row);
  void eraseRowTail(std::string& out, int row, int fromColumn, int firstChanged);
  void writeCell(std::string& out, int row, int column, char c);
  void moveTo(std::string& out, int row, int column);
  [[nodiscard]] std::string cheapestMove(int row, int column) const;
  [[nodiscard]] std::string horizontalMove(int row, std::optional<int> fromColumn,
                                           int column) const;
  void setCursorShown(std::string& out, bool shown);

  int rows_;
  int columns_;
  bool valid_ = false;
  bool started_ = false;
  std::array<std::array<char, lineWidth>, windowRows> shown_{};
  std::uint64_t clearCount_ = 0;
  std::uint64_t scrolls_ = 0;
  // The terminal's cursor: row and column when known. The column is unknown after a
  // character lands in the terminal's last column (pending wrap or not, terminals differ).
  std::optional<int> cursorRow_;
  std::optional<int> cursorColumn_;
  std::optional<bool> cursorShown_;
};

}  // namespace rangestudy

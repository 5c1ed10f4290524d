/*
 * Puts a libvterm terminal behind a small interface that tests can query. Bytes given to feed are
 * parsed into screen cells, while libvterm calls back for cursor visibility and the bell and
 * queues its replies until takeReplies drains them. Text and cursor position are read from
 * libvterm on demand; visibility, bell count and size are kept in the object.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

namespace rangestudy::testing {

namespace {

int termPropCallback(VTermProp prop, VTermValue* value, void* user);
int bellCallback(void* user);

// Assigning by name over a zeroed struct leaves the other callbacks null, which libvterm skips.
VTermScreenCallbacks makeCallbacks() {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = termPropCallback;
  callbacks.bell = bellCallback;
  return callbacks;
}

// libvterm keeps the pointer to this table, not a copy, so it must outlive the screens.
const VTermScreenCallbacks screenCallbacks = makeCallbacks();

}  // namespace

struct VtermScreenAccess {
  static void setCursorVisible(VtermScreen& s, bool visible) { s.cursorVisible_ = visible; }
  static void ring(VtermScreen& s) { ++s.bells_; }
};

namespace {

int termPropCallback(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE)
    VtermScreenAccess::setCursorVisible(*static_cast<VtermScreen*>(user), value->boolean != 0);
  return 1;
}

int bellCallback(void* user) {
  VtermScreenAccess::ring(*static_cast<VtermScreen*>(user));
  return 1;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 0);
  screen_ = vterm_obtain_screen(vt_);
  // The callbacks cast this pointer back to VtermScreen, so the object must stay at its address.
  vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

// Frees the screen layer too, which belongs to vt_.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::takeReplies() {
  std::string replies;
  char buffer[256];
  for (std::size_t n; (n = vterm_output_read(vt_, buffer, sizeof buffer)) > 0;)
    replies.append(buffer, n);
  return replies;
}

void VtermScreen::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

std::string VtermScreen::row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    // An empty cell holds 0. Codes from 128 up become '?', so a column gives exactly one char.
    const uint32_t c = cell.chars[0];
    text.push_back(c == 0 ? ' ' : (c < 128 ? static_cast<char>(c) : '?'));
  }
  return text;
}

std::string VtermScreen::text() const {
  std::string all;
  for (int r = 0; r < rows_; ++r) {
    std::string line = row(r);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, which erases the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    all += line;
    all += '\n';
  }
  return all;
}

int VtermScreen::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int VtermScreen::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace rangestudy::testing

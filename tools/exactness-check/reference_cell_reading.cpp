// The batch's reading of a number cell as it was before it took the cell in one pass
// (commit f04bdb4): the syntax measured first, then the number converted by the
// reference conversion, a decimal comma first written as a point. Unchanged but for its
// namespace and the conversion it calls, as the reference of exactness_check.
#include <optional>
#include <string>
#include <string_view>

#include "reference.h"

namespace rangestudy::reference {

namespace {

// Reads a text from left to right, counting what it takes.
class SyntaxCursor {
 public:
  explicit SyntaxCursor(std::string_view text) : text_(text) {}

  [[nodiscard]] std::size_t taken() const { return position_; }

  // Takes the next character when it is one of the given ones. A plain loop: the
  // choices are a few characters, and memchr costs more to call.
  bool take(std::string_view choices) {
    if (position_ >= text_.size()) return false;
    for (const char choice : choices) {
      if (text_[position_] == choice) {
        ++position_;
        return true;
      }
    }
    return false;
  }

  // Takes as many characters of the given ones as follow; how many.
  std::size_t takeAll(std::string_view choices) {
    const std::size_t start = position_;
    while (take(choices)) {
    }
    return position_ - start;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

constexpr std::string_view decimalDigits = "0123456789";

// "&", the base letter, the base's digits (upper or lower case for hex).
std::size_t radixLength(SyntaxCursor& cursor) {
  std::string_view digits = "01234567";
  if (cursor.take("Hh")) {
    digits = "0123456789ABCDEFabcdef";
  } else if (cursor.take("Bb")) {
    digits = "01";
  } else {
    cursor.take("OoQq");
  }
  return cursor.takeAll(digits) > 0 ? cursor.taken() : 0;
}

// A sign, the mantissa with at most one decimal mark, an optional exponent.
std::size_t decimalLength(SyntaxCursor& cursor, char decimalMark) {
  cursor.take("+-");
  std::size_t digits = cursor.takeAll(decimalDigits);
  if (cursor.take(std::string_view(&decimalMark, 1))) digits += cursor.takeAll(decimalDigits);
  if (digits == 0) return 0;
  if (!cursor.take("EeDd")) return cursor.taken();
  cursor.take("+-");
  return cursor.takeAll(decimalDigits) > 0 ? cursor.taken() : 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanks(std::string_view cell) {
  while (!cell.empty() && isBlank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && isBlank(cell.back())) cell.remove_suffix(1);
  return cell;
}

std::size_t numberSyntaxLength(std::string_view text, char decimalMark) {
  SyntaxCursor cursor(text);
  if (cursor.take("&")) return radixLength(cursor);
  return decimalLength(cursor, decimalMark);
}

}  // namespace

CellReading readNumberCell(std::string_view cell, std::string_view column, char decimalMark) {
  const std::string_view number = withoutBlanks(cell);
  if (number.empty()) return {0, "empty:" + std::string(column)};
  const auto refused = [&column] { return CellReading{0, "not-a-number:" + std::string(column)}; };
  if (numberSyntaxLength(number, decimalMark) != number.size()) return refused();
  // The dialogue's conversion reads the same characters, with its own point.
  std::optional<double> value;
  if (decimalMark == '.') {
    value = readNumberAnswer(number);
  } else {
    std::string answer(number);
    for (char& c : answer) {
      if (c == decimalMark) c = '.';
    }
    value = readNumberAnswer(answer);
  }
  if (!value) return refused();
  return {*value, {}};
}

}  // namespace rangestudy::reference

#include "console/answer_conversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "console/exact_ten_powers.h"

namespace rangestudy {

namespace {

// Limits of the decimal form. They are the conversion's own rules, kept exactly so that
// an answer always gives the same value; this code could read longer numbers:
// - 18 mantissa digits: the most decimal digits that always fit a signed 64-bit whole
//   number (10^18 < 2^63); a longer mantissa, even of leading zeros, gives 0.
// - A power of ten (exponent less fraction digits) within -306..306: 10^-306 still lies
//   above the smallest normal double (about 2.2e-308) and 10^306 below the largest
//   (about 1.8e308), so the power itself is always a normal double. Digits times 10^306
//   can still go beyond the double range; that reads as an infinity, which the store
//   that follows reports as an overflow.
// - Exponent digits of at most 324 = 306 + 18: with at most 18 fraction digits, a larger
//   exponent can never bring the power back within 306. Refusing it while its digits
//   are read changes no result; it only stops the reading early and keeps it in an int.
constexpr int maxMantissaDigits = 18;
constexpr int maxTenPower = 306;
constexpr int maxExponentValue = maxTenPower + maxMantissaDigits;  // 324
// A radix answer is a 16-bit pattern read as a signed value.
constexpr std::uint32_t radixPatternLimit = 0x10000;
constexpr std::uint32_t radixSignBit = 0x8000;

// Reads an answer line from left to right.
class AnswerCursor {
 public:
  explicit AnswerCursor(std::string_view line) : line_(line) {}

  bool atEnd() const { return position_ >= line_.size(); }
  char peek() const { return atEnd() ? '\0' : line_[position_]; }
  void advance() { ++position_; }
  std::string_view rest() const { return line_.substr(position_); }

  // Takes the next character when it is one of the given ones.
  bool take(std::string_view choices) {
    if (atEnd()) return false;
    // A plain loop: the choices are a few characters, and memchr costs more to call.
    for (const char choice : choices) {
      if (line_[position_] == choice) {
        ++position_;
        return true;
      }
    }
    return false;
  }

  // Skips spaces, tabs and line feeds.
  void skipBlanks() {
    while (take(" \t\n")) {
    }
  }

 private:
  std::string_view line_;
  std::size_t position_ = 0;
};

// The value of a digit in the given base, or nothing when it is not one of its digits.
std::optional<std::uint32_t> digitValue(char c, std::uint32_t base) {
  std::uint32_t value = base;
  if (c >= '0' && c <= '9') value = static_cast<std::uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') value = static_cast<std::uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') value = static_cast<std::uint32_t>(c - 'a' + 10);
  if (value >= base) return std::nullopt;
  return value;
}

// The base chosen by the character after "&"; the letter is taken, octal digits are not.
std::uint32_t takeRadixBase(AnswerCursor& cursor) {
  if (cursor.take("Hh")) return 16;
  if (cursor.take("OoQq")) return 8;
  if (cursor.take("Bb")) return 2;
  return 8;
}

// The radix form after its "&": a 16-bit pattern taken as signed; nothing without digits
// or when the digits need more than 16 bits.
std::optional<double> parseRadixForm(AnswerCursor& cursor) {
  const std::uint32_t base = takeRadixBase(cursor);
  std::uint32_t pattern = 0;
  bool anyDigit = false;
  while (const auto digit = digitValue(cursor.peek(), base)) {
    pattern = pattern * base + *digit;
    if (pattern >= radixPatternLimit) return std::nullopt;
    anyDigit = true;
    cursor.advance();
  }
  if (!anyDigit) return std::nullopt;
  const auto patternValue = static_cast<std::int32_t>(pattern);
  return pattern >= radixSignBit ? patternValue - static_cast<std::int32_t>(radixPatternLimit)
                                 : patternValue;
}

// The parts of a decimal answer that decide its value.
struct DecimalParts {
  char point = '.';  // the decimal mark
  bool negative = false;
  std::string_view mantissa;  // as typed: every digit, leading zeros included, and the point
  int digitCount = 0;
  std::uint64_t wholeNumber = 0;  // the digits as a whole number, while there are at most 18
  int fractionDigits = 0;
  int exponent = 0;
};

// The mantissa: digits with at most one point among them. False when it has no digit
// or more digits than a mantissa may hold.
bool takeMantissa(AnswerCursor& cursor, DecimalParts& parts) {
  const std::string_view start = cursor.rest();
  bool pointSeen = false;
  while (true) {
    const char c = cursor.peek();
    if (c >= '0' && c <= '9') {
      if (++parts.digitCount <= maxMantissaDigits) {
        parts.wholeNumber = parts.wholeNumber * 10 + static_cast<std::uint64_t>(c - '0');
      }
      if (pointSeen) ++parts.fractionDigits;
    } else if (c == parts.point && !pointSeen) {
      pointSeen = true;
    } else {
      break;
    }
    cursor.advance();
  }
  parts.mantissa = start.substr(0, start.size() - cursor.rest().size());
  return parts.digitCount > 0 && parts.digitCount <= maxMantissaDigits;
}

// The optional exponent: E or D, an optional sign and at least one digit, no more than
// 324 in value. False when the exponent breaks one of these rules.
bool takeExponent(AnswerCursor& cursor, DecimalParts& parts) {
  if (!cursor.take("EeDd")) return true;
  const bool negative = cursor.peek() == '-';
  cursor.take("+-");
  bool anyDigit = false;
  int value = 0;
  while (cursor.peek() >= '0' && cursor.peek() <= '9') {
    value = value * 10 + (cursor.peek() - '0');
    if (value > maxExponentValue) return false;
    anyDigit = true;
    cursor.advance();
  }
  parts.exponent = negative ? -value : value;
  return anyDigit;
}

// Whole numbers up to 2^53 and the powers of ten up to 10^22 are exact doubles, so one
// multiply or divide of them is the correctly rounded value of the answer.
constexpr std::uint64_t exactWholeLimit = std::uint64_t{1} << 53;

// The digits times the power of ten into `magnitude` when both are exact doubles; false
// otherwise. (A bool and the value, not an optional: an optional returned from a call
// is read back wider than it was written, a stall on every cell of a batch.)
bool exactProduct(const DecimalParts& parts, int tenPower, double& magnitude) {
  const int powerIndex = tenPower < 0 ? -tenPower : tenPower;
  if (parts.wholeNumber > exactWholeLimit ||
      powerIndex >= static_cast<int>(exactDoubleTenPowers.size())) {
    return false;
  }
  const auto whole = static_cast<double>(parts.wholeNumber);
  const double power = exactDoubleTenPowers[static_cast<std::size_t>(powerIndex)];
  magnitude = tenPower < 0 ? whole / power : whole * power;
  return true;
}

// The digits times the power of ten, correctly rounded to double; beyond the double
// range the rounding gives an infinity.
double decimalValue(const DecimalParts& parts, int tenPower) {
  double magnitude = 0.0;
  if (!exactProduct(parts, tenPower, magnitude)) {
    // At most 18 digits, "e", a sign and three digits: no string to build.
    std::array<char, 32> canonical{};
    char* last = std::copy_if(parts.mantissa.begin(), parts.mantissa.end(), canonical.data(),
                              [&parts](char c) { return c != parts.point; });
    *last++ = 'e';
    last = std::to_chars(last, canonical.data() + canonical.size(), tenPower).ptr;
    const auto [end, error] = std::from_chars(canonical.data(), last, magnitude);
    if (error == std::errc::result_out_of_range) {
      magnitude = std::numeric_limits<double>::infinity();
    }
  }
  return parts.negative ? -magnitude : magnitude;
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The decimal form with the given decimal mark: sign, mantissa, exponent; NaN when a rule
// is broken.
double parseDecimalForm(AnswerCursor& cursor, char point) {
  DecimalParts parts;
  parts.point = point;
  parts.negative = cursor.peek() == '-';
  cursor.take("+-");
  if (!takeMantissa(cursor, parts) || !takeExponent(cursor, parts)) return notANumber;
  const int tenPower = parts.exponent - parts.fractionDigits;
  if (tenPower < -maxTenPower || tenPower > maxTenPower) return notANumber;
  return decimalValue(parts, tenPower);
}

// The parts of a text that is all one plain decimal: a sign, then digits with at most one
// point among them and no exponent. In one scan, the parts that takeMantissa finds of
// the same text; false for any other text and for more digits than a mantissa may hold.
bool takePlainDecimal(std::string_view text, DecimalParts& parts) {
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    parts.negative = text[0] == '-';
    i = 1;
  }
  parts.mantissa = text.substr(i);
  bool pointSeen = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      parts.wholeNumber = parts.wholeNumber * 10 + static_cast<std::uint64_t>(c - '0');
      ++parts.digitCount;
      if (pointSeen) ++parts.fractionDigits;
    } else if (c == parts.point && !pointSeen) {
      pointSeen = true;
    } else {
      return false;
    }
    if (parts.digitCount > maxMantissaDigits) return false;
  }
  return parts.digitCount > 0;
}

}  // namespace

double readNumberOrNaN(std::string_view line) {
  AnswerCursor cursor(line);
  cursor.skipBlanks();
  if (cursor.take("&")) return parseRadixForm(cursor).value_or(notANumber);
  return parseDecimalForm(cursor, '.');
}

double readWholeNumberOrNaN(std::string_view text, char point) {
  // Most cells are plain decimals, whose power of ten is only their fraction digits.
  DecimalParts plain;
  plain.point = point;
  if (takePlainDecimal(text, plain)) {
    return decimalValue(plain, -plain.fractionDigits);
  }
  AnswerCursor cursor(text);
  const double value = cursor.take("&") ? parseRadixForm(cursor).value_or(notANumber)
                                        : parseDecimalForm(cursor, point);
  return cursor.atEnd() ? value : notANumber;
}

double parseNumberAnswer(std::string_view line) { return readNumberAnswer(line).value_or(0.0); }

std::string takeTextAnswer(std::string_view line) {
  AnswerCursor cursor(line);
  cursor.skipBlanks();
  const bool quoted = cursor.take("\"");
  const std::string_view rest = cursor.rest();
  return std::string(rest.substr(0, rest.find(quoted ? '"' : ',')));
}

bool sameText(std::string_view a, std::string_view b) { return a == b; }

}  // namespace rangestudy

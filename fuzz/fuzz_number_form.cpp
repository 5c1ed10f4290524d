// Fuzz target of the number display form: four bytes taken as a single value. The form
// must read back as the same single value, keep to its lengths, and match a reference
// built from the exact decimal digits that printf gives of the value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/answer_conversion.h"
#include "console/number_form.h"

namespace {

constexpr std::size_t fixedLengthLimit = 19;
constexpr std::size_t exponentLengthLimit = 24;

// Sixteen digits d1..d16 and the power of ten of d1.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// Stops the run: the fuzzer reports the input that got here.
void require(bool condition) {
  if (!condition) std::abort();
}

// The first `count` digits of the exact value as printf writes it in e-notation with
// `count + tail` digits, and the `tail` digits after them.
Digits printfDigits(double magnitude, int count, int tail, std::string* after = nullptr) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.*e", count + tail - 1, magnitude);
  const std::string text(buffer);
  const std::size_t e = text.find('e');
  std::string all = text.substr(0, 1) + text.substr(2, e - 2);
  if (after != nullptr) *after = all.substr(static_cast<std::size_t>(count));
  return {all.substr(0, static_cast<std::size_t>(count)), std::atoi(text.c_str() + e + 1)};
}

// The next 16-digit value up: the last digit plus one, with the carry.
Digits nextUp(Digits d) {
  for (std::size_t i = d.digits.size(); i-- > 0;) {
    if (d.digits[i] != '9') {
      ++d.digits[i];
      return d;
    }
    d.digits[i] = '0';
  }
  d.digits.front() = '1';
  ++d.exponent;
  return d;
}

// Trailing zeros after the point go, and the point when nothing is left after it.
std::string withoutTrailingZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// The display form of the digits: sign position, fixed or exponent notation, a blank.
std::string layout(bool negative, const Digits& d) {
  std::string body;
  if (d.exponent >= 0 && d.exponent <= 15) {
    const auto whole = static_cast<std::size_t>(d.exponent) + 1;
    body = withoutTrailingZeros(d.digits.substr(0, whole) + "." + d.digits.substr(whole));
  } else if (d.exponent == -1) {
    body = withoutTrailingZeros("." + d.digits);
  } else {
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "E%c%03d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    body = withoutTrailingZeros(d.digits.substr(0, 1) + "." + d.digits.substr(1)) + exponent;
  }
  return (negative ? "-" : " ") + body + " ";
}

// The forms the value may take: its correctly rounded 16 digits, or, within a hundredth
// of a last-digit unit of a halfway case, either neighbour.
bool isAcceptedForm(float value, const std::string& form) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  if (form == layout(negative, printfDigits(magnitude, 16, 0))) return true;
  std::string tail;
  const Digits truncated = printfDigits(magnitude, 16, 40, &tail);
  const bool nearHalf = tail.starts_with("49") || tail.starts_with("50");
  return nearHalf &&
         (form == layout(negative, truncated) || form == layout(negative, nextUp(truncated)));
}

// The characters of the form: sign position, digits, point, exponent, trailing blank.
bool hasFormCharacters(const std::string& form) {
  return form.find_first_not_of("0123456789.E+- ") == std::string::npos &&
         (form.front() == ' ' || form.front() == '-') && form.back() == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  unsigned char bytes[sizeof(float)] = {};
  if (size > 0) std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  float value = 0;
  std::memcpy(&value, bytes, sizeof value);

  const std::string form = rangestudy::formatNumber(value);
  if (!std::isfinite(value)) {
    require(form.empty());
    return 0;
  }
  if (value == 0.0f) {
    require(form == " 0 ");
    return 0;
  }
  require(hasFormCharacters(form));
  const bool exponentNotation = form.find('E') != std::string::npos;
  require(form.size() <= (exponentNotation ? exponentLengthLimit : fixedLengthLimit));
  // Sixteen digits always bring the single value back, through the answer conversion
  // and through strtod alike.
  require(static_cast<float>(rangestudy::parseNumberAnswer(form)) == value);
  require(static_cast<float>(std::strtod(form.c_str(), nullptr)) == value);
  require(isAcceptedForm(value, form));
  return 0;
}

// Fuzz target of the number conversion: any line, compared with a reference that reads
// the rules in one pass over the text and lets strtod round the decimal form.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/answer_conversion.h"

namespace {

constexpr int mantissaDigitLimit = 18;
constexpr long exponentLimit = 324;
constexpr long tenPowerLimit = 306;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of `base`, or -1.
int digitOf(char c, int base) {
  int value = -1;
  if (isDecimalDigit(c)) value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// The radix form from just after its "&".
double referenceRadix(std::string_view rest) {
  int base = 8;
  if (!rest.empty()) {
    switch (rest.front()) {
      case 'H':
      case 'h':
        base = 16;
        rest.remove_prefix(1);
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        rest.remove_prefix(1);
        break;
      case 'B':
      case 'b':
        base = 2;
        rest.remove_prefix(1);
        break;
      default:
        break;
    }
  }
  long long pattern = 0;
  std::size_t count = 0;
  while (count < rest.size() && digitOf(rest[count], base) >= 0) {
    pattern = std::min(pattern * base + digitOf(rest[count], base), 0x10000LL);
    ++count;
  }
  if (count == 0 || pattern > 0xFFFF) return 0.0;
  return static_cast<double>(pattern >= 0x8000 ? pattern - 0x10000 : pattern);
}

// The decimal form: the longest prefix that fits it, checked against the limits and
// then handed to strtod (with D as e), which rounds it correctly.
double referenceDecimal(std::string_view text) {
  std::string number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  int digits = 0;
  int fractionDigits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDecimalDigit(text[i])) {
      ++digits;
      fractionDigits += point ? 1 : 0;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += text[i];
  }
  if (digits == 0 || digits > mantissaDigitLimit) return 0.0;
  long exponent = 0;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    number += 'e';
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      number += text[i++];
    }
    const std::size_t firstDigit = i;
    for (; i < text.size() && isDecimalDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), exponentLimit + 1);
      number += text[i];
    }
    if (i == firstDigit || exponent > exponentLimit) return 0.0;
    if (negative) exponent = -exponent;
  }
  const long tenPower = exponent - fractionDigits;
  if (tenPower < -tenPowerLimit || tenPower > tenPowerLimit) return 0.0;
  return std::strtod(number.c_str(), nullptr);
}

double referenceNumber(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (!line.empty() && line.front() == '&') return referenceRadix(line.substr(1));
  return referenceDecimal(line);
}

// Stops the run: the fuzzer reports the input that got here.
void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const double value = rangestudy::parseNumberAnswer(line);
  require(!std::isnan(value));
  // The same value (a zero of either sign counts as 0); an infinity only where strtod
  // rounds the digits beyond the double range too.
  require(value == referenceNumber(line));
  return 0;
}

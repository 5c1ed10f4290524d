// The display form as it was before the faster route (commit 0362684), kept
// unchanged but for its namespace, as the reference of exactness_check.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/extended_precision.h"
#include "console/number_form.h"
#include "reference.h"

namespace rangestudy::reference {

namespace {

// Powers of ten from 10^-45 (below the smallest single value) to 10^60 (the scale that
// the smallest single value needs). Each literal is the extended value nearest the power;
// from 10^0 to 10^27 that is the power itself.
constexpr int lowestTenPower = -45;
constexpr int highestTenPower = 60;
constexpr std::array<Extended, highestTenPower - lowestTenPower + 1> tenPowers = {
    1e-45L, 1e-44L, 1e-43L, 1e-42L, 1e-41L, 1e-40L, 1e-39L, 1e-38L, 1e-37L, 1e-36L, 1e-35L, 1e-34L,
    1e-33L, 1e-32L, 1e-31L, 1e-30L, 1e-29L, 1e-28L, 1e-27L, 1e-26L, 1e-25L, 1e-24L, 1e-23L, 1e-22L,
    1e-21L, 1e-20L, 1e-19L, 1e-18L, 1e-17L, 1e-16L, 1e-15L, 1e-14L, 1e-13L, 1e-12L, 1e-11L, 1e-10L,
    1e-9L,  1e-8L,  1e-7L,  1e-6L,  1e-5L,  1e-4L,  1e-3L,  1e-2L,  1e-1L,  1e0L,   1e1L,   1e2L,
    1e3L,   1e4L,   1e5L,   1e6L,   1e7L,   1e8L,   1e9L,   1e10L,  1e11L,  1e12L,  1e13L,  1e14L,
    1e15L,  1e16L,  1e17L,  1e18L,  1e19L,  1e20L,  1e21L,  1e22L,  1e23L,  1e24L,  1e25L,  1e26L,
    1e27L,  1e28L,  1e29L,  1e30L,  1e31L,  1e32L,  1e33L,  1e34L,  1e35L,  1e36L,  1e37L,  1e38L,
    1e39L,  1e40L,  1e41L,  1e42L,  1e43L,  1e44L,  1e45L,  1e46L,  1e47L,  1e48L,  1e49L,  1e50L,
    1e51L,  1e52L,  1e53L,  1e54L,  1e55L,  1e56L,  1e57L,  1e58L,  1e59L,  1e60L};

// The scaled digits lie from 10^15 up to below 10^16.
constexpr int scaledExponent = significantDigits - 1;
constexpr std::uint64_t digitsCeiling = 10'000'000'000'000'000;  // 10^16
constexpr std::uint64_t digitsFloor = 1'000'000'000'000'000;     // 10^15

// The extended power of ten 10^n, for n in the table's range.
Extended tenPower(int n) { return tenPowers[static_cast<std::size_t>(n - lowestTenPower)]; }

// The sixteen digits d1..d16 of the magnitude and the power of ten of d1.
struct ScaledDigits {
  std::array<char, significantDigits> digits;
  int exponent;
};

// log10(2) = ln 2 / ln 10 = 0.30102999566398119521..., the double nearest it. It only
// estimates the decimal exponent, which the two comparisons below then correct, so its
// last digits do not matter.
constexpr double log10Of2 = 0.30102999566398120;

// The power of ten of the first significant digit of a finite magnitude above zero.
int decimalExponent(Extended magnitude) {
  // A magnitude from 2^e2 up to below 2^(e2+1) has a decimal exponent from
  // floor(e2 * log10(2)) to one above it.
  const int binaryExponent = std::ilogb(magnitude);
  int exponent = static_cast<int>(std::floor(binaryExponent * log10Of2));
  if (magnitude >= tenPower(exponent + 1)) ++exponent;
  if (magnitude < tenPower(exponent)) --exponent;
  return exponent;
}

// The magnitude times 10^(15 - exponent) in extended precision, one rounding. From 10^16
// up the magnitude is divided by the exact power 10^(exponent - 15) instead.
Extended scaleMagnitude(Extended magnitude, int exponent) {
  const int scale = scaledExponent - exponent;
  if (scale >= 0) return magnitude * tenPower(scale);
  return magnitude / tenPower(-scale);
}

// The magnitude rounded to sixteen digits by scaling, ties to even.
ScaledDigits scaleToDigits(Extended magnitude) {
  ScaledDigits result{};
  result.exponent = decimalExponent(magnitude);
  // rintl rounds in the current mode, which the program leaves at nearest-even; unlike
  // nearbyintl it may raise the inexact flag, which nothing reads, and it does not save
  // and restore the floating-point environment (a batch formats five numbers a row).
  const Extended whole = std::rintl(scaleMagnitude(magnitude, result.exponent));
  auto digits = static_cast<std::uint64_t>(whole);
  if (digits >= digitsCeiling) {  // the rounding carried into a seventeenth digit
    digits = digitsFloor;
    ++result.exponent;
  }
  std::to_chars(result.digits.data(), result.digits.data() + result.digits.size(), digits);
  return result;
}

// Drops trailing zeros after a decimal point, and the point when no digit follows it.
void trimFraction(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
}

// Digits placed around the point for exponents from -1 to 15.
std::string fixedNotation(const ScaledDigits& scaled) {
  const std::string_view digits(scaled.digits.data(), scaled.digits.size());
  std::string text;
  if (scaled.exponent < 0) {
    text = ".";
    text += digits;
  } else {
    const auto wholeDigits = static_cast<std::size_t>(scaled.exponent + 1);
    text = digits.substr(0, wholeDigits);
    text += '.';
    text += digits.substr(wholeDigits);
  }
  trimFraction(text);
  return text;
}

// d1.d2...d16 with "E", the exponent's sign and three exponent digits.
std::string exponentNotation(const ScaledDigits& scaled) {
  const std::string_view digits(scaled.digits.data(), scaled.digits.size());
  std::string text(digits.substr(0, 1));
  text += '.';
  text += digits.substr(1);
  trimFraction(text);
  const int magnitude = std::abs(scaled.exponent);
  text += 'E';
  text += scaled.exponent < 0 ? '-' : '+';
  text += static_cast<char>('0' + magnitude / 100);
  text += static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace

std::string formatNumber(float value) {
  if (!std::isfinite(value)) return {};
  if (value == 0.0f) return " 0 ";  // -0 included
  const ScaledDigits scaled = scaleToDigits(std::fabs(static_cast<Extended>(value)));
  const bool fixed = scaled.exponent >= -1 && scaled.exponent <= scaledExponent;
  std::string text(1, std::signbit(value) ? '-' : ' ');
  text += fixed ? fixedNotation(scaled) : exponentNotation(scaled);
  text += ' ';
  return text;
}

}  // namespace rangestudy::reference

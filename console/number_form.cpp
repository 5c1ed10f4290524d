#include "console/number_form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "console/exact_ten_powers.h"
#include "console/extended_precision.h"

namespace rangestudy {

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

// The powers from 10^0 to 10^22, exact in double as well: the same factors as those of
// the extended table, which the processor loads faster from a double.
constexpr int highestDoublePower = static_cast<int>(exactDoubleTenPowers.size()) - 1;

// The smallest single at or above an extended power of ten (infinity above the single
// range): a single magnitude lies at or above the power just when it lies at or above
// this bound, so the decimal exponent is found with single comparisons.
constexpr float singleBoundOf(Extended power) {
  if (power > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  const auto nearest = static_cast<float>(power);
  if (static_cast<Extended>(nearest) >= power) return nearest;
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(nearest) + 1);  // the next single up
}

constexpr std::array<float, tenPowers.size()> singleBounds = [] {
  std::array<float, tenPowers.size()> bounds{};
  for (std::size_t i = 0; i < tenPowers.size(); ++i) bounds[i] = singleBoundOf(tenPowers[i]);
  return bounds;
}();

// Whether a single magnitude lies at or above 10^n as the extended table holds it.
bool reachesTenPower(float magnitude, int n) {
  return magnitude >= singleBounds[static_cast<std::size_t>(n - lowestTenPower)];
}

// The sixteen digits d1..d16 of the magnitude and the power of ten of d1.
struct ScaledDigits {
  std::array<char, significantDigits> digits;
  int exponent;
};

// The power of two of a finite single magnitude above zero (what ilogb gives), read
// from its bits: the biased exponent of a normal value, the leading bit of a subnormal.
int binaryExponent(float magnitude) {
  constexpr int exponentBias = 127;
  constexpr int fractionBits = 23;
  constexpr int subnormalExponent = 1 - exponentBias - fractionBits;  // -149
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const auto biased = static_cast<int>(bits >> fractionBits);
  if (biased != 0) return biased - exponentBias;
  return subnormalExponent + std::bit_width(bits) - 1;
}

// floor(e * log10(2)) in whole numbers: 78913 / 2^18 lies within 2^-20 of log10(2) and
// gives the same floor for every e from -1650 to 1650, the singles' -149 to 127 among
// them. It only estimates the decimal exponent, which the two comparisons below then
// correct.
int estimatedDecimalExponent(int binaryExponent) {
  constexpr int log10Of2Scaled = 78913;
  constexpr int scaleBits = 18;
  return (binaryExponent * log10Of2Scaled) >> scaleBits;  // an arithmetic shift: the floor
}

// The power of ten of the first significant digit of a finite magnitude above zero.
int decimalExponent(float magnitude) {
  // A magnitude from 2^e2 up to below 2^(e2+1) has a decimal exponent from
  // floor(e2 * log10(2)) to one above it.
  int exponent = estimatedDecimalExponent(binaryExponent(magnitude));
  if (reachesTenPower(magnitude, exponent + 1)) ++exponent;
  if (!reachesTenPower(magnitude, exponent)) --exponent;
  return exponent;
}

// The magnitude times 10^(15 - exponent) in extended precision, one rounding. From 10^16
// up the magnitude is divided by the exact power 10^(exponent - 15) instead.
Extended scaleMagnitude(Extended magnitude, int exponent) {
  const int scale = scaledExponent - exponent;
  if (scale >= 0 && scale <= highestDoublePower) {
    return magnitude * static_cast<Extended>(exactDoubleTenPowers[static_cast<std::size_t>(scale)]);
  }
  if (scale >= 0) return magnitude * tenPower(scale);
  return magnitude / tenPower(-scale);
}

// "00", "01", ... "99": two digits at a time.
constexpr std::array<char, 200> digitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The eight digits of a number below 10^8, leading zeros included.
void putEightDigits(std::uint32_t number, char* out) {
  for (int place = 6; place >= 0; place -= 2) {
    const std::uint32_t pair = number % 100;
    number /= 100;
    out[place] = digitPairs[2 * pair];
    out[place + 1] = digitPairs[2 * pair + 1];
  }
}

// The sixteen digits of a number from 10^15 to below 10^16, in two independent halves.
void putSixteenDigits(std::uint64_t number, std::array<char, significantDigits>& digits) {
  constexpr std::uint64_t half = 100'000'000;
  putEightDigits(static_cast<std::uint32_t>(number / half), digits.data());
  putEightDigits(static_cast<std::uint32_t>(number % half), digits.data() + 8);
}

// The magnitude rounded to sixteen digits by scaling, ties to even.
ScaledDigits scaleToDigits(float magnitude) {
  ScaledDigits result{};
  result.exponent = decimalExponent(magnitude);
  // rintl rounds in the current mode, which the program leaves at nearest-even; unlike
  // nearbyintl it may raise the inexact flag, which nothing reads, and it does not save
  // and restore the floating-point environment (a batch formats five numbers a row).
  const Extended whole = std::rintl(scaleMagnitude(magnitude, result.exponent));
  // Through a signed whole number, one conversion instruction: the product lies below 2^63.
  auto digits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
  if (digits >= digitsCeiling) {  // the rounding carried into a seventeenth digit
    digits = digitsFloor;
    ++result.exponent;
  }
  putSixteenDigits(digits, result.digits);
  return result;
}

// The display form's characters as they are laid down, into a buffer of the longest form.
class FormText {
 public:
  explicit FormText(std::array<char, longestNumberForm>& chars) : chars_(chars) {}

  void put(char c) { chars_[size_++] = c; }
  void put(std::string_view text) {
    std::copy(text.begin(), text.end(), chars_.data() + size_);
    size_ += text.size();
  }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  std::array<char, longestNumberForm>& chars_;
  std::size_t size_ = 0;
};

// The digits that stay when trailing zeros are dropped: d1 to the last digit not 0.
std::string_view significantPart(const ScaledDigits& scaled) {
  std::string_view digits(scaled.digits.data(), scaled.digits.size());
  return digits.substr(0, digits.find_last_not_of('0') + 1);  // d1 is never 0
}

// Digits placed around the point for exponents from -1 to 15, trailing zeros after the
// point dropped, and the point when no digit follows it.
void putFixedNotation(const ScaledDigits& scaled, FormText& text) {
  const std::string_view digits = significantPart(scaled);
  if (scaled.exponent < 0) {
    text.put('.');
    text.put(digits);
    return;
  }
  const auto wholeDigits = static_cast<std::size_t>(scaled.exponent + 1);
  if (digits.size() <= wholeDigits) {
    text.put(std::string_view(scaled.digits.data(), wholeDigits));
    return;
  }
  text.put(digits.substr(0, wholeDigits));
  text.put('.');
  text.put(digits.substr(wholeDigits));
}

// d1.d2...d16 with trailing zeros dropped (and the point with them), "E", the
// exponent's sign and three exponent digits.
void putExponentNotation(const ScaledDigits& scaled, FormText& text) {
  const std::string_view digits = significantPart(scaled);
  text.put(digits[0]);
  if (digits.size() > 1) {
    text.put('.');
    text.put(digits.substr(1));
  }
  const int magnitude = std::abs(scaled.exponent);
  text.put('E');
  text.put(scaled.exponent < 0 ? '-' : '+');
  text.put(static_cast<char>('0' + magnitude / 100));
  text.put(static_cast<char>('0' + magnitude / 10 % 10));
  text.put(static_cast<char>('0' + magnitude % 10));
}

}  // namespace

std::size_t writeNumberForm(float value, std::array<char, longestNumberForm>& form) {
  if (!std::isfinite(value)) return 0;
  FormText text(form);
  if (value == 0.0f) {  // -0 included
    text.put(" 0 ");
    return text.size();
  }
  text.put(std::signbit(value) ? '-' : ' ');
  const ScaledDigits scaled = scaleToDigits(std::fabs(value));
  if (scaled.exponent >= -1 && scaled.exponent <= scaledExponent) {
    putFixedNotation(scaled, text);
  } else {
    putExponentNotation(scaled, text);
  }
  text.put(' ');
  return text.size();
}

std::string formatNumber(float value) {
  std::array<char, longestNumberForm> form;
  return {form.data(), writeNumberForm(value, form)};
}

}  // namespace rangestudy

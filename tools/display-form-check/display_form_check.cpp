// Checks formatNumber for every one of the 2^32 single-precision bit patterns against
// the display form computed with exact integer arithmetic (GMP).
//
// For a finite value m = M * 2^q other than zero:
//  1. E with 10^E <= m < 10^(E+1), found by exact comparison.
//  2. k = 15 - E. The product m * 10^k with the exact power, or m * RN64(10^k) with the
//     power rounded to a 64-bit significand, taken exactly and then rounded to a 64-bit
//     significand, ties to even: the one rounding of the extended multiply (or divide).
//  3. That value rounded to a whole number, ties to even; 10^16 renormalises to 10^15.
//  4. The sixteen digits laid out in fixed or exponent notation.
// The exact-power result is always accepted. Where the power may be formed in extended
// precision (magnitudes below 0.001, and from 10^16 up) the extended-power result is
// accepted too; elsewhere both powers are exact and the two results are the same.
// Non-finite patterns must give the empty text and both zeros " 0 ".
//
// Usage: display_form_check [first last]   magnitude patterns in hex, default 0 7FFFFFFF;
// every magnitude is checked with both signs, so the default covers all 2^32 patterns.

#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number_form.h"

namespace {

constexpr int lowestExponent = -45;  // smallest subnormal single is about 1.4E-045
constexpr int highestExponent = 38;  // FLT_MAX is about 3.4E+038
constexpr int lowestScale = 15 - highestExponent - 1;
constexpr int highestScale = 15 - lowestExponent + 1;
constexpr std::uint64_t digitsFloor = 1'000'000'000'000'000ULL;
constexpr std::uint64_t digitsCeiling = 10'000'000'000'000'000ULL;

// 10^n for n from 0 to highestScale + 1, exact.
mpz_t tenPowers[highestScale + 2];

// The power 10^k rounded to a 64-bit significand: significand * 2^exponent.
struct RoundedPower {
  mpz_t significand;
  long exponent = 0;
};
RoundedPower roundedPowers[highestScale - lowestScale + 1];

// Scratch integers of one thread.
struct Workspace {
  mpz_t num, den, n, d, q, r, t;
  Workspace() { mpz_inits(num, den, n, d, q, r, t, nullptr); }
  ~Workspace() { mpz_clears(num, den, n, d, q, r, t, nullptr); }
};

// Rounds num/den (> 0) to a 64-bit significand, ties to even: result q * 2^s, with q from
// 2^63 to 2^64 (2^64 only when the rounding carried).
long roundToSignificand(Workspace& w, const mpz_t num, const mpz_t den) {
  long s =
      static_cast<long>(mpz_sizeinbase(num, 2)) - static_cast<long>(mpz_sizeinbase(den, 2)) - 63;
  for (;;) {
    if (s >= 0) {
      mpz_set(w.n, num);
      mpz_mul_2exp(w.d, den, static_cast<mp_bitcnt_t>(s));
    } else {
      mpz_mul_2exp(w.n, num, static_cast<mp_bitcnt_t>(-s));
      mpz_set(w.d, den);
    }
    mpz_tdiv_qr(w.q, w.r, w.n, w.d);
    if (mpz_sizeinbase(w.q, 2) >= 64) break;
    --s;
  }
  if (mpz_sizeinbase(w.q, 2) != 64) {
    std::fprintf(stderr, "checker fault: significand of %zu bits\n", mpz_sizeinbase(w.q, 2));
    std::abort();
  }
  mpz_mul_2exp(w.r, w.r, 1);
  const int c = mpz_cmp(w.r, w.d);
  if (c > 0 || (c == 0 && mpz_odd_p(w.q))) mpz_add_ui(w.q, w.q, 1);
  return s;
}

// Rounds w.q * 2^s to a whole number, ties to even, into w.q.
void roundToWhole(Workspace& w, long s) {
  if (s >= 0) {
    mpz_mul_2exp(w.q, w.q, static_cast<mp_bitcnt_t>(s));
    return;
  }
  const auto shift = static_cast<mp_bitcnt_t>(-s);
  mpz_fdiv_r_2exp(w.r, w.q, shift);
  mpz_fdiv_q_2exp(w.q, w.q, shift);
  mpz_mul_2exp(w.r, w.r, 1);
  mpz_set_ui(w.t, 1);
  mpz_mul_2exp(w.t, w.t, shift);
  const int c = mpz_cmp(w.r, w.t);
  if (c > 0 || (c == 0 && mpz_odd_p(w.q))) mpz_add_ui(w.q, w.q, 1);
}

// The sixteen digits of num/den and its decimal exponent after renormalising.
struct Digits {
  std::uint64_t value;
  int exponent;
};

Digits digitsOf(Workspace& w, int exponent) {
  const long s = roundToSignificand(w, w.num, w.den);
  roundToWhole(w, s);
  Digits result{mpz_get_ui(w.q), exponent};
  if (result.value == digitsCeiling) {
    result.value = digitsFloor;
    ++result.exponent;
  }
  if (result.value < digitsFloor || result.value >= digitsCeiling) {
    std::fprintf(stderr, "checker fault: digits %llu\n",
                 static_cast<unsigned long long>(result.value));
    std::abort();
  }
  return result;
}

// Sets w.num/w.den to M * 2^q * 2^b * 10^k for integers b (binary) and k (decimal).
void setProduct(Workspace& w, std::uint32_t M, long binary, int decimal) {
  mpz_set_ui(w.num, M);
  mpz_set_ui(w.den, 1);
  if (decimal >= 0) {
    mpz_mul(w.num, w.num, tenPowers[static_cast<std::size_t>(decimal)]);
  } else {
    mpz_set(w.den, tenPowers[static_cast<std::size_t>(-decimal)]);
  }
  if (binary >= 0) {
    mpz_mul_2exp(w.num, w.num, static_cast<mp_bitcnt_t>(binary));
  } else {
    mpz_mul_2exp(w.den, w.den, static_cast<mp_bitcnt_t>(-binary));
  }
}

// The exact decimal exponent of M * 2^q.
int exactExponent(Workspace& w, std::uint32_t M, long q, double value) {
  // Compare M * 2^q * 10^-e with 1: at least 1 means 10^e <= m.
  auto atLeastTenPower = [&](int e) {
    setProduct(w, M, q, -e);
    return mpz_cmp(w.num, w.den) >= 0;
  };
  int e = static_cast<int>(std::floor(std::log10(value)));
  while (atLeastTenPower(e + 1)) ++e;
  while (!atLeastTenPower(e)) --e;
  return e;
}

// Sixteen digits with the point and exponent placed by the notation rules.
std::string layout(const Digits& digits) {
  const std::string d = std::to_string(digits.value);
  const int e = digits.exponent;
  std::string text;
  const bool fixed = e >= -1 && e <= 15;
  if (fixed) {
    text = e < 0 ? "." + d
                 : d.substr(0, static_cast<std::size_t>(e + 1)) + "." +
                       d.substr(static_cast<std::size_t>(e + 1));
  } else {
    text = d.substr(0, 1) + "." + d.substr(1);
  }
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (!fixed) {
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%03d", e < 0 ? '-' : '+', std::abs(e));
    text += exponent;
  }
  return " " + text + " ";
}

// The accepted display forms of a positive finite value: the exact-power one and, where
// allowed, the extended-power one (often the same text).
struct Expected {
  std::string exactPower;
  std::string extendedPower;
  bool extendedAllowed;
};

Expected expectedForms(Workspace& w, std::uint32_t bits) {
  const std::uint32_t field = bits >> 23;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const std::uint32_t M = field == 0 ? fraction : fraction | 0x800000;
  const long q = field == 0 ? -149 : static_cast<long>(field) - 150;
  const double value = std::ldexp(static_cast<double>(M), static_cast<int>(q));

  const int e = exactExponent(w, M, q, value);
  const int k = 15 - e;
  Expected result;
  setProduct(w, M, q, k);
  result.exactPower = layout(digitsOf(w, e));

  const RoundedPower& power = roundedPowers[static_cast<std::size_t>(k - lowestScale)];
  const long binary = q + power.exponent;
  mpz_mul_ui(w.num, power.significand, M);
  mpz_set_ui(w.den, 1);
  if (binary >= 0) {
    mpz_mul_2exp(w.num, w.num, static_cast<mp_bitcnt_t>(binary));
  } else {
    mpz_mul_2exp(w.den, w.den, static_cast<mp_bitcnt_t>(-binary));
  }
  result.extendedPower = layout(digitsOf(w, e));
  result.extendedAllowed = e < -3 || e >= 16;
  return result;
}

// Counts of one thread, summed at the end.
struct Tally {
  std::uint64_t patterns = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t powersDiffer = 0;         // exact and extended power give different texts
  std::uint64_t matchedExtended = 0;      // of those, formatNumber gave the extended one
  std::uint64_t powersDifferOutside = 0;  // a difference where only the exact one counts
};

std::mutex reportMutex;
constexpr std::uint64_t reportLimit = 20;

void reportMismatch(Tally& tally, std::uint32_t bits, const std::string& got,
                    const std::string& want, const std::string& other) {
  ++tally.mismatches;
  std::lock_guard lock(reportMutex);
  static std::uint64_t reported = 0;
  if (reported++ >= reportLimit) return;
  std::printf("MISMATCH %08X %.9g: got \"%s\" want \"%s\" (extended \"%s\")\n", bits,
              static_cast<double>(std::bit_cast<float>(bits)), got.c_str(), want.c_str(),
              other.c_str());
}

// Checks one pattern against an accepted form (and its negative twin).
void checkPattern(Tally& tally, std::uint32_t bits, const Expected& want) {
  const std::string got = rangestudy::formatNumber(std::bit_cast<float>(bits));
  ++tally.patterns;
  std::string exact = want.exactPower;
  std::string extended = want.extendedPower;
  if (bits & 0x80000000u) {
    exact[0] = '-';
    extended[0] = '-';
  }
  if (got == exact) return;
  if (want.extendedAllowed && got == extended) {
    ++tally.matchedExtended;
    return;
  }
  reportMismatch(tally, bits, got, exact, extended);
}

// Checks a magnitude pattern with both signs.
void checkMagnitude(Workspace& w, Tally& tally, std::uint32_t bits) {
  const std::uint32_t field = bits >> 23;
  if (field == 0xFF || bits == 0) {
    const std::string want = field == 0xFF ? "" : " 0 ";
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      ++tally.patterns;
      const std::string got = rangestudy::formatNumber(std::bit_cast<float>(bits | sign));
      if (got != want) reportMismatch(tally, bits | sign, got, want, want);
    }
    return;
  }
  const Expected want = expectedForms(w, bits);
  if (want.exactPower != want.extendedPower) {
    ++tally.powersDiffer;
    if (!want.extendedAllowed) ++tally.powersDifferOutside;
  }
  checkPattern(tally, bits, want);
  checkPattern(tally, bits | 0x80000000u, want);
}

// Fills the tables of exact and rounded powers of ten.
void preparePowers() {
  for (std::size_t n = 0; n < std::size(tenPowers); ++n) {
    mpz_init(tenPowers[n]);
    mpz_ui_pow_ui(tenPowers[n], 10, n);
  }
  Workspace w;
  for (int k = lowestScale; k <= highestScale; ++k) {
    RoundedPower& power = roundedPowers[static_cast<std::size_t>(k - lowestScale)];
    mpz_init(power.significand);
    mpz_set_ui(w.num, 1);
    mpz_set_ui(w.den, 1);
    mpz_set(k >= 0 ? w.num : w.den, tenPowers[static_cast<std::size_t>(std::abs(k))]);
    power.exponent = roundToSignificand(w, w.num, w.den);
    mpz_set(power.significand, w.q);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t first = 0;
  std::uint64_t last = 0x7FFFFFFF;
  if (argc == 3) {
    first = std::strtoull(argv[1], nullptr, 16);
    last = std::strtoull(argv[2], nullptr, 16) & 0x7FFFFFFF;
  }
  preparePowers();

  const unsigned threadCount = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t chunk = 1 << 20;
  std::atomic<std::uint64_t> next{first};
  std::vector<Tally> tallies(threadCount);
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < threadCount; ++i) {
    threads.emplace_back([&, i] {
      Workspace w;
      for (;;) {
        const std::uint64_t begin = next.fetch_add(chunk);
        if (begin > last) break;
        const std::uint64_t end = std::min(begin + chunk - 1, last);
        for (std::uint64_t bits = begin; bits <= end; ++bits) {
          checkMagnitude(w, tallies[i], static_cast<std::uint32_t>(bits));
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Tally total;
  for (const Tally& t : tallies) {
    total.patterns += t.patterns;
    total.mismatches += t.mismatches;
    total.powersDiffer += t.powersDiffer;
    total.matchedExtended += t.matchedExtended;
    total.powersDifferOutside += t.powersDifferOutside;
  }
  std::printf("patterns checked: %llu (magnitudes %08llX..%08llX, both signs)\n",
              static_cast<unsigned long long>(total.patterns),
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(last));
  std::printf("threads: %u, time: %.1f s\n", threadCount, seconds);
  std::printf(
      "magnitudes where exact and extended powers give different forms: %llu"
      " (%llu outside the ranges where either is accepted)\n",
      static_cast<unsigned long long>(total.powersDiffer),
      static_cast<unsigned long long>(total.powersDifferOutside));
  std::printf("patterns matching only the extended-power form: %llu\n",
              static_cast<unsigned long long>(total.matchedExtended));
  std::printf("mismatches: %llu\n", static_cast<unsigned long long>(total.mismatches));
  return total.mismatches == 0 && total.powersDifferOutside == 0 ? 0 : 1;
}

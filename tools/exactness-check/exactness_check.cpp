// Compares the program's faster routes with their previous implementations (reference_*):
//   power    the stored single and the pending failure of 10^x (powerOfTen, then the
//            store) for every single-precision x: all 2^32 bit patterns;
//   display  formatNumber for all 2^32 single-precision bit patterns;
//   number   readNumberAnswer for a generated set of answers: every decimal answer of up
//            to six characters over "0159.-+eE", whole numbers and decimal fractions of
//            up to 18 digits in every position of the point with exponents -40..40, and
//            answers with blanks, letters and radix forms around them;
//   cell     readNumberCell, the batch's strict reading of a number cell, against the
//            syntax check and the conversion it was before (reference_cell_reading.cpp),
//            with '.' and ',' as the decimal mark, over the same kinds of generated
//            text: every text of up to six characters over "0159.,-+eED &H", the long
//            answers and the radix forms, each also with its points written as commas.
// Every mismatch is printed; the counts of inputs compared and of mismatches close the
// output, and the exit status is 1 when any input differed.
//   exactness_check power|display|number|cell|all [threads]
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/answer_conversion.h"
#include "console/number_form.h"
#include "console/run_failures.h"
#include "reference.h"
#include "study/batch_cell_reading.h"
#include "study/range_computation.h"

namespace rangestudy {
namespace {

class SilentReport final : public FailureReport {
 public:
  void reportFailure(int /*errorNumber*/, int /*location*/) override {}
};

struct Tally {
  std::uint64_t compared = 0;
  std::uint64_t mismatches = 0;
};

std::mutex printLock;

void printMismatch(const std::string& what) {
  const std::lock_guard lock(printLock);
  std::printf("MISMATCH %s\n", what.c_str());
}

// Runs check(first, last) over [0, count) in chunks on the given threads; the tallies add.
Tally overChunks(std::uint64_t count, unsigned threads,
                 const std::function<void(std::uint64_t, std::uint64_t, Tally&)>& check) {
  constexpr std::uint64_t chunk = 1 << 20;
  std::atomic<std::uint64_t> next{0};
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (std::uint64_t first; (first = next.fetch_add(chunk)) < count;) {
        check(first, std::min(count, first + chunk), tallies[t]);
      }
    });
  }
  for (std::thread& w : workers) w.join();
  Tally total;
  for (const Tally& t : tallies) {
    total.compared += t.compared;
    total.mismatches += t.mismatches;
  }
  return total;
}

// The single stored from 10^x and the failure pending after the store.
struct StoredPower {
  std::uint32_t bits;
  int pending;
};

template <typename Power>
StoredPower storedPower(float x, Power power) {
  SilentReport report;
  RunFailures failures(report);
  const float stored = storeSingle(power(x, failures), failures);
  return {std::bit_cast<std::uint32_t>(stored), failures.pendingFailure()};
}

void checkPowers(std::uint64_t first, std::uint64_t last, Tally& tally) {
  for (std::uint64_t pattern = first; pattern < last; ++pattern) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
    const StoredPower now = storedPower(x, powerOfTen);
    const StoredPower before = storedPower(x, reference::powerOfTen);
    ++tally.compared;
    if (now.bits != before.bits || now.pending != before.pending) {
      ++tally.mismatches;
      char line[160];
      std::snprintf(line, sizeof line, "power %08X %.9g: %08X (failure %d) was %08X (failure %d)",
                    static_cast<unsigned>(pattern), static_cast<double>(x), now.bits, now.pending,
                    before.bits, before.pending);
      printMismatch(line);
    }
  }
}

void checkDisplayForms(std::uint64_t first, std::uint64_t last, Tally& tally) {
  for (std::uint64_t pattern = first; pattern < last; ++pattern) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
    const std::string now = formatNumber(value);
    const std::string before = reference::formatNumber(value);
    ++tally.compared;
    if (now != before) {
      ++tally.mismatches;
      printMismatch("display " + std::to_string(pattern) + ": \"" + now + "\" was \"" + before +
                    "\"");
    }
  }
}

void compareAnswer(const std::string& answer, Tally& tally) {
  const std::optional<double> now = readNumberAnswer(answer);
  const std::optional<double> before = reference::readNumberAnswer(answer);
  ++tally.compared;
  const bool same =
      now.has_value() == before.has_value() &&
      (!now || std::bit_cast<std::uint64_t>(*now) == std::bit_cast<std::uint64_t>(*before));
  if (!same) {
    ++tally.mismatches;
    char line[200];
    std::snprintf(line, sizeof line, "number \"%s\": %.17g was %.17g", answer.c_str(),
                  now ? *now : -999.0, before ? *before : -999.0);
    printMismatch(line);
  }
}

bool sameCell(const CellReading& a, const CellReading& b) {
  return a.rowError == b.rowError &&
         std::bit_cast<std::uint64_t>(a.answer) == std::bit_cast<std::uint64_t>(b.answer);
}

// The text as a cell with a point and with a comma as the decimal mark, and with its
// points written as commas with a comma as the mark.
void compareCell(const std::string& text, Tally& tally) {
  std::string withCommas = text;
  std::replace(withCommas.begin(), withCommas.end(), '.', ',');
  const std::pair<const std::string*, char> cases[] = {
      {&text, '.'}, {&text, ','}, {&withCommas, ','}};
  for (const auto& [cell, mark] : cases) {
    const CellReading now = readNumberCell(*cell, "column", mark);
    const CellReading before = reference::readNumberCell(*cell, "column", mark);
    ++tally.compared;
    if (!sameCell(now, before)) {
      ++tally.mismatches;
      char line[240];
      std::snprintf(line, sizeof line, "cell \"%s\" mark '%c': %.17g \"%s\" was %.17g \"%s\"",
                    cell->c_str(), mark, now.answer, now.rowError.c_str(), before.answer,
                    before.rowError.c_str());
      printMismatch(line);
    }
  }
}

using Compare = void (*)(const std::string&, Tally&);

// Every answer of exactly `length` characters over the alphabet, the n-th of them.
std::string wordOf(std::uint64_t n, std::size_t length, std::string_view alphabet) {
  std::string word(length, ' ');
  for (std::size_t i = 0; i < length; ++i) {
    word[i] = alphabet[n % alphabet.size()];
    n /= alphabet.size();
  }
  return word;
}

constexpr char answerAlphabet[] = "0159.-+eE";
constexpr char cellAlphabet[] = "0159.,-+eED &H";

// Short answers: every word of up to six characters over the alphabet (digits, point,
// signs, letters).
template <Compare compare, const char* letters>
void checkShortAnswers(std::uint64_t first, std::uint64_t last, Tally& tally) {
  constexpr std::string_view alphabet = letters;
  for (std::uint64_t n = first; n < last; ++n) {
    std::uint64_t index = n;
    std::size_t length = 0;
    std::uint64_t words = 1;
    while (index >= words) {
      index -= words;
      words *= alphabet.size();
      ++length;
    }
    compare(wordOf(index, length, alphabet), tally);
  }
}

constexpr std::string_view decorations[] = {"", " ", "\t ", "x", ",5", " 7", "E", "e-", "D2"};

// Long answers: digit strings of 1 to 19 digits (random digits, runs of 9s and 0s), the
// point in every place or none, with and without signs, exponents and trailing text.
template <Compare compare>
void checkLongAnswers(std::uint64_t first, std::uint64_t last, Tally& tally) {
  for (std::uint64_t n = first; n < last; ++n) {
    std::mt19937_64 random(n);
    const std::size_t digitCount = 1 + random() % 19;
    std::string digits;
    const unsigned kind = static_cast<unsigned>(random() % 4);
    for (std::size_t i = 0; i < digitCount; ++i) {
      if (kind == 0) digits += static_cast<char>('0' + random() % 10);
      if (kind == 1) digits += i == 0 ? static_cast<char>('1' + random() % 9) : '9';
      if (kind == 2) digits += i + 1 == digitCount ? static_cast<char>('1' + random() % 9) : '0';
      if (kind == 3) digits += i == 0 ? '1' : static_cast<char>('0' + random() % 2 * 9);
    }
    const std::size_t point = random() % (digitCount + 2);
    std::string answer = random() % 3 == 0 ? "-" : (random() % 5 == 0 ? "+" : "");
    if (point <= digitCount) digits.insert(point, ".");
    answer += digits;
    if (random() % 2 == 0) {
      answer += "eEdD"[random() % 4];
      const int exponent = static_cast<int>(random() % 81) - 40;
      answer += std::to_string(exponent);
    }
    answer += decorations[random() % std::size(decorations)];
    compare(answer, tally);
  }
}

// Radix forms and blanks: &H, &O, &Q, &B and & with up to 17 bits, and padding.
template <Compare compare>
void checkRadixAnswers(std::uint64_t first, std::uint64_t last, Tally& tally) {
  constexpr std::string_view prefixes[] = {"&H", "&h", "&O", "&Q", "&B", "&", " &H", "& H"};
  for (std::uint64_t n = first; n < last; ++n) {
    const std::string_view prefix = prefixes[n % std::size(prefixes)];
    const std::uint64_t value = n / std::size(prefixes);
    const int base = prefix.find_first_of("Hh") != std::string_view::npos ? 16
                     : prefix.find('B') != std::string_view::npos         ? 2
                                                                          : 8;
    char digits[40];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, base);
    compare(std::string(prefix) + std::string(digits, end.ptr), tally);
  }
}

struct CheckRun {
  const char* name;
  std::uint64_t count;
  void (*check)(std::uint64_t, std::uint64_t, Tally&);
};

// n^0 + n^1 + ... + n^6 words of up to six characters over n letters.
constexpr std::uint64_t shortWordCount(std::uint64_t n) {
  return (n * n * n * n * n * n * n - 1) / (n - 1);
}

constexpr CheckRun checkRuns[] = {
    {"power", 1ULL << 32, checkPowers},
    {"display", 1ULL << 32, checkDisplayForms},
    {"number-short", shortWordCount(9), checkShortAnswers<compareAnswer, answerAlphabet>},
    {"number-long", 200'000'000, checkLongAnswers<compareAnswer>},
    {"number-radix", 8 * (1 << 17), checkRadixAnswers<compareAnswer>},
    {"cell-short", shortWordCount(14), checkShortAnswers<compareCell, cellAlphabet>},
    {"cell-long", 50'000'000, checkLongAnswers<compareCell>},
    {"cell-radix", 8 * (1 << 17), checkRadixAnswers<compareCell>},
};

}  // namespace
}  // namespace rangestudy

int main(int argc, char** argv) {
  using namespace rangestudy;
  const std::string which = argc > 1 ? argv[1] : "all";
  const int asked = argc > 2 ? std::atoi(argv[2])
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (asked < 1) {  // no threads would compare nothing, and say it found nothing
    std::fprintf(stderr, "usage: exactness_check power|display|number|cell|all [threads]\n");
    return 2;
  }
  const auto threads = static_cast<unsigned>(asked);
  std::uint64_t mismatches = 0;
  bool any = false;
  for (const CheckRun& run : checkRuns) {
    const std::string name = run.name;
    if (which != "all" && name != which && name.rfind(which + "-", 0) != 0) continue;
    any = true;
    const auto start = std::chrono::steady_clock::now();
    const Tally tally = overChunks(run.count, threads, run.check);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-13s inputs compared: %llu, mismatches: %llu (%u threads, %.1f s)\n", run.name,
                static_cast<unsigned long long>(tally.compared),
                static_cast<unsigned long long>(tally.mismatches), threads, seconds);
    std::fflush(stdout);
    mismatches += tally.mismatches;
  }
  if (!any) {
    std::fprintf(stderr, "usage: exactness_check power|display|number|cell|all [threads]\n");
    return 2;
  }
  return mismatches == 0 ? 0 : 1;
}

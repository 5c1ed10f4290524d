#include "console/answer_conversion.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace rangestudy {
namespace {

// One typed number answer and the value it converts to.
struct NumberCase {
  const char* answer;
  double value;
};

const NumberCase numberCases[] = {
    // The decimal form and where it ends.
    {"", 0.0},
    {"abc", 0.0},
    {" 12 ", 12.0},
    {"\t\n12", 12.0},
    {"12 34", 12.0},
    {"1,5", 1.0},
    {"1.2.3", 1.2},
    {".5", 0.5},
    {"5.", 5.0},
    {"-.5", -0.5},
    {"+3", 3.0},
    {".", 0.0},
    {"-", 0.0},
    {"5X", 5.0},
    {"0.35", 0.35},
    // Exponents: E or D in either case, a digit required after the sign.
    {"1e3", 1000.0},
    {"1D3", 1000.0},
    {"1d-3", 0.001},
    {"2.5E+2", 250.0},
    {"5E", 0.0},
    {"5E+", 0.0},
    {"5e-x", 0.0},
    // Eighteen mantissa digits at most, leading zeros and fraction digits included.
    {"123456789012345678", 123456789012345678.0},
    {"1234567890123456789", 0.0},
    {"0000000000000000001", 0.0},
    {"1.234567890123456789", 0.0},
    {"000000000000000001", 1.0},
    // Exponent digits above 324 in value give 0; leading zeros do not count.
    {"1E324", 0.0},
    {"1E325", 0.0},
    {"1E-00000307", 0.0},
    {"1E0000012", 1e12},
    // The power of ten (exponent less fraction digits) lies from -306 to 306.
    {"1E306", 1e306},
    {"1E-306", 1e-306},
    {"1E307", 0.0},
    {"1E-307", 0.0},
    {"1.5E-306", 0.0},
    {"1.5E-305", 1.5e-305},
    {"100E-308", 0.0},
    {"100E-306", 1e-304},
    {"-1E306", -1e306},
    // Beyond the single range the value comes back as it is; the store fails later.
    {"1E39", 1e39},
    {"-3.5E38", -3.5e38},
    // Radix forms: a 16-bit pattern taken as signed.
    {"&H1F", 31.0},
    {"&h1f", 31.0},
    {"&HFFFF", -1.0},
    {"&H8000", -32768.0},
    {"&H7FFF", 32767.0},
    {"&H10000", 0.0},
    {"&H0000FFFF", -1.0},
    {"&H", 0.0},
    {"&HG", 0.0},
    {"&H1G", 1.0},
    {"&O17", 15.0},
    {"&o17", 15.0},
    {"&Q17", 15.0},
    {"&q17", 15.0},
    {"&O8", 0.0},
    {"&777", 511.0},
    {"&177777", -1.0},
    {"&200000", 0.0},
    {"&8", 0.0},
    {"&B101", 5.0},
    {"&b1111111111111111", -1.0},
    {"&B10000000000000000", 0.0},
    {"&B102", 2.0},
    {"  &H10", 16.0},
    {"-&H10", 0.0},
};

TEST(AnswerConversionTest, NumberAnswersConvert) {
  for (const NumberCase& c : numberCases) {
    EXPECT_EQ(parseNumberAnswer(c.answer), c.value) << "answer \"" << c.answer << '"';
  }
}

// Every 0 of the table is an answer that is no number; the reading says so, and gives
// the same value for the others. A zero typed as such is a number.
TEST(AnswerConversionTest, ReadingTellsANumberFromAnAnswerThatIsNone) {
  for (const NumberCase& c : numberCases) {
    const std::optional<double> reading = readNumberAnswer(c.answer);
    EXPECT_EQ(reading.has_value(), c.value != 0.0) << "answer \"" << c.answer << '"';
    if (reading) {
      EXPECT_EQ(*reading, c.value) << "answer \"" << c.answer << '"';
    }
  }
  for (const char* zero : {"0", "-0", " 0.000", "0E5", "&H0", "&B0", "0abc"}) {
    EXPECT_EQ(readNumberAnswer(zero), 0.0) << "answer \"" << zero << '"';
  }
}

// A text that must be one number: the same value as the answer with its mark written as a
// point, in the decimal form with either mark and in the radix forms; anything before or
// after the number, a second mark or the other mark makes it none.
TEST(AnswerConversionTest, AWholeNumberFillsItsTextWithEitherDecimalMark) {
  struct WholeCase {
    const char* text;
    char point;
    const char* asAnswer;  // nullptr: no number
  };
  const WholeCase cases[] = {
      {"100", '.', "100"},       {".35", '.', ".35"},
      {"0,35", ',', "0.35"},     {"-2,5E3", ',', "-2.5E3"},
      {"5,", ',', "5."},         {"&HFFFF", ',', "&HFFFF"},
      {"&17", '.', "&17"},       {"1D-3", '.', "1D-3"},
      {"+5", ',', "+5"},         {" 5", '.', nullptr},
      {"5 ", '.', nullptr},      {"5\n", '.', nullptr},
      {"1,000", '.', nullptr},   {"1.5", ',', nullptr},
      {"1,2,3", ',', nullptr},   {"12dB", '.', nullptr},
      {"5E", '.', nullptr},      {"&H1G", '.', nullptr},
      {"&H10000", '.', nullptr}, {"1E400", ',', nullptr},
      {"", '.', nullptr},        {"1234567890123456789", '.', nullptr},
  };
  for (const WholeCase& c : cases) {
    const double value = readWholeNumberOrNaN(c.text, c.point);
    if (c.asAnswer == nullptr) {
      EXPECT_TRUE(std::isnan(value)) << '"' << c.text << "\" with '" << c.point << "'";
    } else {
      EXPECT_EQ(value, parseNumberAnswer(c.asAnswer)) << '"' << c.text << '"';
    }
  }
}

TEST(AnswerConversionTest, MinusZeroKeepsItsSign) {
  const double value = parseNumberAnswer("-0");
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(std::signbit(value));
  EXPECT_FALSE(std::signbit(parseNumberAnswer("0")));
}

TEST(AnswerConversionTest, ValueBeyondTheDoubleRangeIsInfinite) {
  EXPECT_EQ(parseNumberAnswer("999999999999999999E306"), HUGE_VAL);
  EXPECT_EQ(parseNumberAnswer("-999999999999999999E306"), -HUGE_VAL);
}

// Around the limits of exact doubles (whole numbers to 2^53, powers of ten to 10^22),
// where one multiply or divide stops being the correctly rounded value: every answer
// converts as the standard library's correctly rounded reading of the same text does.
TEST(AnswerConversionTest, DecimalAnswersAreCorrectlyRounded) {
  const char* const mantissas[] = {"1",
                                   "7",
                                   "4503599627370497",
                                   "9007199254740992",
                                   "9007199254740993",
                                   "9007199254740995",
                                   "18014398509481985",
                                   "123456789012345679",
                                   "999999999999999999",
                                   "9007199254740993.",
                                   "900719925474099.3",
                                   ".9007199254740993",
                                   "-9007199254740995"};
  for (const char* mantissa : mantissas) {
    for (int exponent = -24; exponent <= 24; ++exponent) {
      const std::string answer = std::string(mantissa) + "e" + std::to_string(exponent);
      double expected = 0;
      const auto [end, error] =
          std::from_chars(answer.data(), answer.data() + answer.size(), expected);
      ASSERT_EQ(error, std::errc{}) << answer;
      EXPECT_EQ(readNumberAnswer(answer), expected) << "answer \"" << answer << '"';
    }
  }
}

// One typed text answer and the text it gives.
struct TextCase {
  std::string answer;
  std::string text;
};

const TextCase textCases[] = {
    {"", ""},       {"  y", "y"},   {"y ", "y "},        {"y,n", "y"},          {",y", ""},
    {"\"y\"", "y"}, {"\"ab", "ab"}, {"\"a,b\"c", "a,b"}, {"  \"y\" rest", "y"}, {"a\"b", "a\"b"},
    {"\t\ny", "y"},
};

TEST(AnswerConversionTest, TextAnswersConvert) {
  for (const TextCase& c : textCases) {
    EXPECT_EQ(takeTextAnswer(c.answer), c.text) << "answer \"" << c.answer << '"';
  }
}

}  // namespace
}  // namespace rangestudy

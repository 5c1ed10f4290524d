#include "study/batch_cell_reading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console/answer_conversion.h"

namespace rangestudy {
namespace {

// A cell the batch takes, and the answer typed in the dialogue that must give the same
// value to the bit.
struct TakenCell {
  std::string cell;
  std::string typed;
  char decimalMark = '.';
};

TEST(BatchCells, EachSyntaxOfTheDialogueIsTakenWithTheDialoguesValue) {
  const TakenCell cases[] = {
      {"100", "100"},
      {".35", ".35"},
      {"-2.5", "-2.5"},
      {"+5", "+5"},
      {"1E3", "1E3"},
      {"1e-3", "1e-3"},
      {"1D3", "1D3"},
      {"5.", "5."},
      {"&H1F", "&H1F"},
      {"&hff", "&hff"},
      {"&HFFFF", "&HFFFF"},
      {"&O17", "&O17"},
      {"&17", "&17"},
      {"&Q7", "&Q7"},
      {"&B101", "&B101"},
      {"0", "0"},
      {"-0", "-0"},
      {"1E306", "1E306"},
      {"1e39", "1e39"},  // beyond the single range: the store that follows is error 6
      {" 155 ", "155"},
      {"\t.35\t", ".35"},
      {"  1D2  ", "1D2"},
      {"0,35", ".35", ','},
      {"-2,5E1", "-2.5E1", ','},
      {" 155 ", "155", ','},
  };
  for (const TakenCell& c : cases) {
    const CellReading reading = readNumberCell(c.cell, "x", c.decimalMark);
    ASSERT_EQ(reading.rowError, "") << c.cell;
    const std::optional<double> typed = readNumberAnswer(c.typed);
    ASSERT_TRUE(typed) << c.typed;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(reading.answer), std::bit_cast<std::uint64_t>(*typed))
        << c.cell;
  }
}

// A cell the batch refuses, though the dialogue would read a number from its start.
struct RefusedCell {
  std::string cell;
  std::string error;
  char decimalMark = '.';
};

TEST(BatchCells, ACellThatIsNotOneWholeNumberIsRefusedByName) {
  const RefusedCell cases[] = {
      // Empty or blanks only.
      {"", "empty:x"},
      {"  \t ", "empty:x"},
      // A spreadsheet's thousands separators and decimal commas.
      {"1,000", "not-a-number:x"},
      {"2,5", "not-a-number:x"},
      {"1.000,5", "not-a-number:x"},
      {"1 000", "not-a-number:x"},
      {"15\xE2\x80\x89"
       "5",
       "not-a-number:x"},  // a thin space
      {"1\xC2\xA0"
       "000",
       "not-a-number:x"},  // a no-break space
      {"1\xC3\x9F"
       "55",
       "not-a-number:x"},  // a byte beyond ASCII
      {"\xC2\xA0"
       "5",
       "not-a-number:x"},
      // Units, other radix notations, two numbers, stray signs and points.
      {"12 dB", "not-a-number:x"},
      {"200ft", "not-a-number:x"},
      {"0x64", "not-a-number:x"},
      {"1.2.3", "not-a-number:x"},
      {"--5", "not-a-number:x"},
      {"5-", "not-a-number:x"},
      {"&H1G", "not-a-number:x"},
      {"&O18", "not-a-number:x"},
      {"1E3E3", "not-a-number:x"},
      {"5\n", "not-a-number:x"},  // a line end is not a blank of a cell
      // What the dialogue reads as 0 though it is no zero.
      {"abc", "not-a-number:x"},
      {"5E", "not-a-number:x"},
      {"5E+", "not-a-number:x"},
      {".", "not-a-number:x"},
      {"-", "not-a-number:x"},
      {"&", "not-a-number:x"},
      {"&H", "not-a-number:x"},
      {"&H10000", "not-a-number:x"},
      {"1234567890123456789", "not-a-number:x"},
      {"1E400", "not-a-number:x"},
      {"1E307", "not-a-number:x"},
      // With a decimal comma, a point is no decimal mark (it may be a thousands separator).
      {"1.000", "not-a-number:x", ','},
      {"0.35", "not-a-number:x", ','},
      {"1,0,0", "not-a-number:x", ','},
  };
  for (const RefusedCell& c : cases) {
    EXPECT_EQ(readNumberCell(c.cell, "x", c.decimalMark).rowError, c.error) << c.cell;
  }
}

}  // namespace
}  // namespace rangestudy

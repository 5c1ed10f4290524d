#include "app/csv_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/csv_chunker.h"

namespace rangestudy {
namespace {

// Hands its bytes to the reader a few at a time (`step` bytes a refill), and throws at
// `failAt` when that is within them: the reader meets the end of a refill, and a failed
// read, at every place of a record.
class TrickleBuffer : public std::streambuf {
 public:
  TrickleBuffer(std::string bytes, std::size_t step, std::size_t failAt = std::string::npos)
      : bytes_(std::move(bytes)), step_(step), failAt_(failAt) {}

 protected:
  int_type underflow() override {
    const std::size_t at = gptr() == nullptr ? 0 : static_cast<std::size_t>(gptr() - bytes_.data());
    if (at >= failAt_) throw std::runtime_error("read failed");
    if (at >= bytes_.size()) return traits_type::eof();
    const std::size_t end = std::min({at + step_, bytes_.size(), std::max(failAt_, at + 1)});
    setg(bytes_.data(), bytes_.data() + at, bytes_.data() + end);
    return traits_type::to_int_type(bytes_[at]);
  }

 private:
  std::string bytes_;
  std::size_t step_;
  std::size_t failAt_;
};

// All a reader makes of an input: each record's fields, problem and line, then the lines
// read and whether reading failed.
std::string readAll(std::streambuf& input, char delimiter) {
  CsvReader reader(input, delimiter);
  std::string all;
  for (CsvRecord record; reader.next(record);) {
    all += "line " + std::to_string(record.line()) + " problem " +
           std::to_string(static_cast<int>(record.problem())) + ":";
    if (record.problem() == CsvProblem::none) {
      for (const std::string_view field : record.fields()) all += " [" + std::string(field) + "]";
    }
    all += '\n';
  }
  return all + "lines " + std::to_string(reader.linesRead()) +
         (reader.readFailed() ? " failed" : "");
}

std::string longRecord(std::size_t bytes, char delimiter, bool quoted) {
  std::string record = quoted ? "\"" + std::string(bytes - 2, 'q') + "\"" : std::string(bytes, 'u');
  record[bytes / 2] = delimiter;
  return record;
}

// Inputs where the runs of plain bytes meet every step taken one by one: line ends, a
// lone CR, quotes, NUL bytes, empty lines, byte-order marks, the record limit.
std::vector<std::string> trickyInputs(char d) {
  const std::string s(1, d);
  const std::size_t limit = CsvReader::maxRecordBytes;
  return {
      "band" + s + "name\r\n2" + s + "x\n\n\r\n3" + s + s + "\n",
      "\xEF\xBB\xBF"
      "a" +
          s + "b\n1" + s + "2",
      "\xEF\xBB"
      "a" +
          s + "b\n",
      "a\rb" + s + "c\r\r\n" + s + "\r",
      "\"q" + s + "\n\"\"x\"" + s + "7\n\"\"" + s + "\"\"\"\"\n",
      "ab\"c" + s + "d\nnext" + s + "1\n",
      "\"ab\"c" + s + "d\nnext" + s + "1\n",
      std::string("nul\0here", 8) + s + "x\n\"q\0" + s + "\"\nok\n",
      "open\n\"never" + s + "closed\nat all",
      longRecord(limit, d, false) + "\n" + longRecord(limit + 1, d, false) + "\nafter\n",
      longRecord(limit, d, true) + "\n" + longRecord(limit + 1, d, true) + "\nafter\n",
      std::string(limit + 10, d) + "\nafter" + s + "1\n",
  };
}

// However the stream buffer hands the bytes over, the records are the same as when it
// holds them all at once: the runs taken straight from it end where its bytes end.
TEST(CsvReader, RecordsDoNotDependOnHowTheInputArrives) {
  for (const char delimiter : {',', ';', '\t'}) {
    for (const std::string& input : trickyInputs(delimiter)) {
      ViewBuffer whole(input);
      const std::string expected = readAll(whole, delimiter);
      for (const std::size_t step : {1, 2, 3, 7, 64}) {
        TrickleBuffer trickle(input, step);
        ASSERT_EQ(readAll(trickle, delimiter), expected)
            << "step " << step << ", input " << input.substr(0, 40);
      }
    }
  }
}

// A read that fails ends the input where it failed, in a run as between two steps: the
// bytes before it are the record's, nothing after it is read, and the failure is told.
TEST(CsvReader, AReadThatFailsEndsTheInputWhereItFailed) {
  const std::string input = "a,bc,\"d\ne\",f\r\ngh,\"i\"\"j\"\n";
  for (std::size_t failAt = 0; failAt <= input.size(); ++failAt) {
    TrickleBuffer oneByOne(input, 1, failAt);
    TrickleBuffer inRuns(input, 64, failAt);
    const std::string expected = readAll(oneByOne, ',');
    EXPECT_EQ(readAll(inRuns, ','), expected) << "failing at " << failAt;
    EXPECT_TRUE(expected.ends_with(" failed")) << expected;
  }
}

TEST(CsvReader, TakesFieldsQuotesAndLineEnds) {
  ViewBuffer input(
      "\xEF\xBB\xBF"
      "a,\"b,\"\"c\"\"\",\r\n\n\"x\r\ny\",z\rw\np \"q\",r\nlast");
  EXPECT_EQ(readAll(input, ','),
            "line 1 problem 0: [a] [b,\"c\"] []\n"
            "line 3 problem 0: [x\r\ny] [z\rw]\n"
            "line 5 problem 2:\n"  // a quote inside a field that does not begin with one
            "line 6 problem 0: [last]\n"
            "lines 5");
}

// A record of exactly the limit is kept, one byte more is too long, whether its last
// byte is in an unquoted field, in a quoted one or a delimiter; the line after it is read.
TEST(CsvReader, ARecordIsKeptUpToItsLimitAndNoFurther) {
  const std::size_t limit = CsvReader::maxRecordBytes;
  for (const bool quoted : {false, true}) {
    for (const std::size_t bytes : {limit, limit + 1}) {
      const std::string input = longRecord(bytes, ',', quoted) + "\nafter\n";
      std::vector<std::string> inputs = {input};
      if (!quoted) inputs.push_back(input.substr(0, bytes - 1) + ",\nafter\n");  // a delimiter last
      for (const std::string& each : inputs) {
        ViewBuffer buffer(each);
        CsvReader reader(buffer);
        CsvRecord record;
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.problem(), bytes > limit ? CsvProblem::tooLong : CsvProblem::none)
            << bytes << " bytes, quoted " << quoted;
        if (bytes <= limit) {
          EXPECT_EQ(record.bytes() + record.size() - 1, quoted ? bytes - 2 : bytes);
        }
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.field(0), "after");
      }
    }
  }
}

}  // namespace
}  // namespace rangestudy

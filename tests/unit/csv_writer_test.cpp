#include "app/csv_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rangestudy {
namespace {

TEST(CsvWriter, QuotesOnlyWhatMustBeQuoted) {
  struct Case {
    const char* field;
    const char* written;
  };
  const Case cases[] = {
      {"30.6", "30.6"},
      {"", ""},
      {"-146.1070251464844", "-146.1070251464844"},  // longer than a word of eight bytes
      {"1E+016 +-./ x\t", "1E+016 +-./ x\t"},        // bytes near the quoting ones
      {"Br\xC3\xBC"
       "cke \xE2\x80\x94 S\xC3\xBC"
       "d",
       "Br\xC3\xBC"
       "cke \xE2\x80\x94 S\xC3\xBC"
       "d"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const Case& c : cases) {
    std::string line;
    appendCsvField(line, c.field, true);
    EXPECT_EQ(line, c.written) << c.field;
  }
}

// A character that needs quotes is found wherever it stands, in fields of every length
// up to three eight-byte words.
TEST(CsvWriter, FindsAQuotingCharacterAtEveryPlace) {
  for (const char special : {',', '"', '\r', '\n'}) {
    for (std::size_t length = 1; length <= 24; ++length) {
      for (std::size_t place = 0; place < length; ++place) {
        std::string field(length, '7');
        field[place] = special;
        std::string line;
        appendCsvField(line, field, true);
        ASSERT_EQ(line.front(), '"') << "length " << length << ", place " << place;
        ASSERT_EQ(line.size(), length + 2 + (special == '"' ? 1 : 0));
      }
    }
  }
}

// With another separator, that separator needs quotes and the comma does not, in long
// fields as in short ones.
TEST(CsvWriter, QuotesTheSeparatorInUse) {
  for (const char separator : {';', '\t'}) {
    for (std::size_t place = 0; place < 20; ++place) {
      std::string field(20, '7');
      field[place] = separator;
      std::string line;
      appendCsvField(line, field, true, separator);
      ASSERT_EQ(line, '"' + field + '"') << "place " << place;
      field[place] = ',';
      line.clear();
      appendCsvField(line, field, true, separator);
      ASSERT_EQ(line, field) << "place " << place;
    }
  }
}

// Written in place, a field gives the bytes appendCsvField appends, for every byte at
// the start, the middle and the end of a field and every separator, and stays within
// the room it was given (a field of quotes alone needs all of it).
TEST(CsvWriter, WritingInPlaceGivesTheSameBytesWithinItsRoom) {
  std::vector<std::string> fields = {"", "\"\"\"\"", "30.6", "a \"b\" c"};
  for (int byte = 0; byte < 256; ++byte) {
    for (const std::size_t length : {1, 2, 9}) {
      for (const std::size_t place : {std::size_t{0}, length / 2, length - 1}) {
        std::string field(length, '7');
        field[place] = static_cast<char>(byte);
        fields.push_back(field);
      }
    }
  }
  constexpr char guard = '\x7F';
  for (const char separator : {',', ';', '\t', '|', ':'}) {
    for (const std::string& field : fields) {
      for (const bool first : {true, false}) {
        std::string expected;
        appendCsvField(expected, field, first, separator);
        const std::size_t room = csvFieldRoom(field.size());
        std::string buffer(room + 8, guard);
        char* end = writeCsvField(buffer.data(), field, first, separator);
        ASSERT_LE(static_cast<std::size_t>(end - buffer.data()), room);
        ASSERT_EQ(std::string(buffer.data(), end), expected)
            << "field \"" << field << "\", separator " << int{separator};
        ASSERT_EQ(buffer.substr(room), std::string(8, guard));
      }
    }
  }
}

TEST(CsvWriter, SeparatesFieldsAfterTheFirst) {
  std::string line;
  appendCsvField(line, "band", true);
  appendCsvField(line, "");
  appendCsvField(line, "a,b");
  EXPECT_EQ(line, "band,,\"a,b\"");
}

}  // namespace
}  // namespace rangestudy

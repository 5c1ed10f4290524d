#include "app/csv_writer.h"

#include <gtest/gtest.h>

#include <string>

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
// around the eight-byte words the plain fields are scanned in.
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

TEST(CsvWriter, SeparatesFieldsAfterTheFirst) {
  std::string line;
  appendCsvField(line, "band", true);
  appendCsvField(line, "");
  appendCsvField(line, "a,b");
  EXPECT_EQ(line, "band,,\"a,b\"");
}

}  // namespace
}  // namespace rangestudy

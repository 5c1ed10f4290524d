#include "app/csv_writer.h"

#include <cstdint>
#include <cstring>

namespace rangestudy {

namespace {

// Every character that needs quotes (line feed, carriage return, quote, comma) lies
// below '-'; the bytes of most fields (digits, point, minus, letters) lie above it.
constexpr unsigned char firstPlainByte = '-';
constexpr std::uint64_t everyByte = ~std::uint64_t{0} / 0xFF;  // 0x0101...01

// Whether any of eight bytes lies below firstPlainByte: the borrow of the subtraction
// reaches the top bit only of such a byte (exact for a bound up to 128).
bool anyByteBelowPlain(std::uint64_t word) {
  return ((word - everyByte * firstPlainByte) & ~word & (everyByte * 0x80)) != 0;
}

bool needsQuotes(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// Eight bytes at a time while none of them could need quotes, then one at a time.
bool needsQuotes(std::string_view field) {
  std::size_t i = 0;
  for (std::uint64_t word; i + sizeof word <= field.size(); i += sizeof word) {
    std::memcpy(&word, field.data() + i, sizeof word);
    if (anyByteBelowPlain(word)) break;
  }
  for (; i < field.size(); ++i) {
    if (needsQuotes(field[i])) return true;
  }
  return false;
}

}  // namespace

void appendCsvField(std::string& line, std::string_view field, bool first) {
  if (!first) line += ',';
  if (!needsQuotes(field)) {
    line.append(field);
    return;
  }
  line += '"';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace rangestudy

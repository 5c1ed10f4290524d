#include "app/csv_writer.h"

#include <cstdint>
#include <cstring>

namespace rangestudy {

namespace {

constexpr std::uint64_t everyByte = ~std::uint64_t{0} / 0xFF;  // 0x0101...01
constexpr std::uint64_t topBits = everyByte * 0x80;

// Whether any of the eight bytes of a word is c: a byte of word ^ c is zero just there,
// and only a zero byte's borrow reaches its top bit before a lower one does.
bool anyByteIs(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (everyByte * static_cast<unsigned char>(c));
  return ((x - everyByte) & ~x & topBits) != 0;
}

bool needsQuotes(char c, char delimiter) {
  return c == delimiter || c == '"' || c == '\r' || c == '\n';
}

bool anyNeedsQuotes(std::uint64_t word, char delimiter) {
  return anyByteIs(word, delimiter) || anyByteIs(word, '"') || anyByteIs(word, '\r') ||
         anyByteIs(word, '\n');
}

// Eight bytes at a time, then the rest one at a time.
bool needsQuotes(std::string_view field, char delimiter) {
  std::size_t i = 0;
  for (std::uint64_t word; i + sizeof word <= field.size(); i += sizeof word) {
    std::memcpy(&word, field.data() + i, sizeof word);
    if (anyNeedsQuotes(word, delimiter)) return true;
  }
  for (; i < field.size(); ++i) {
    if (needsQuotes(field[i], delimiter)) return true;
  }
  return false;
}

// The field in quotes, its quotes doubled.
char* writeQuotedField(char* out, std::string_view field) {
  *out++ = '"';
  for (const char c : field) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
}

}  // namespace

char* writeCsvField(char* out, std::string_view field, bool first, char delimiter) {
  if (!first) *out++ = delimiter;
  // Copied while it is checked, byte by byte: fields are short, and a call to copy them
  // costs more. Quote, CR and LF all lie at or below '"'.
  char* const start = out;
  for (const char c : field) {
    if (c == delimiter || (static_cast<unsigned char>(c) <= '"' && needsQuotes(c, delimiter))) {
      return writeQuotedField(start, field);
    }
    *out++ = c;
  }
  return out;
}

void appendCsvField(std::string& line, std::string_view field, bool first, char delimiter) {
  if (!first) line += delimiter;
  if (!needsQuotes(field, delimiter)) {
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

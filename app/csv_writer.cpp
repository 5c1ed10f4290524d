#include "app/csv_writer.h"

namespace rangestudy {

namespace {

bool needsQuotes(char c, char delimiter) {
  return c == delimiter || c == '"' || c == '\r' || c == '\n';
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
  const std::size_t start = line.size();
  line.resize(start + csvFieldRoom(field.size()));
  const char* const end = writeCsvField(line.data() + start, field, first, delimiter);
  line.resize(static_cast<std::size_t>(end - line.data()));
}

}  // namespace rangestudy

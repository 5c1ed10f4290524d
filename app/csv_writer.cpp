#include "app/csv_writer.h"

namespace rangestudy {

namespace {

// A plain loop: find_first_of calls memchr once for every character of the field.
bool needsQuotes(std::string_view field, char delimiter) {
  for (const char c : field) {
    if (c == delimiter || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

void appendCsvField(std::string& line, std::string_view field, bool first, char delimiter) {
  if (!first) line += delimiter;
  if (!needsQuotes(field, delimiter)) {
    line += field;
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

#include "app/csv_writer.h"

namespace rangestudy {

void appendCsvField(std::string& line, std::string_view field, bool first) {
  if (!first) line += ',';
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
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

// Writes CSV fields (RFC 4180): a field that holds the delimiter, a quote or a line end
// goes in quotes with its quotes doubled; any other field as it is.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// Appends the field to a line, after the delimiter unless it is the line's first field.
//   "30.6" -> 30.6   "a,b" -> "a,b"   "say \"hi\"" -> "say ""hi"""
//   with ';': "0,35" -> 0,35   "a;b" -> "a;b"
void appendCsvField(std::string& line, std::string_view field, bool first = false,
                    char delimiter = ',');

}  // namespace rangestudy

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

// The most bytes appendCsvField adds for a field of the given size: its delimiter, its
// quotes and every byte doubled.
constexpr std::size_t csvFieldRoom(std::size_t size) { return 2 * size + 3; }
// The same bytes written at `out`, which has csvFieldRoom of the field's size; where
// they end.
char* writeCsvField(char* out, std::string_view field, bool first = false, char delimiter = ',');

}  // namespace rangestudy

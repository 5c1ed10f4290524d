// The texts of --help, --version and of an argument the program does not take.
#pragma once

#include <string>
#include <string_view>

namespace rangestudy {

// The usage text, ending with a line end; `hardCopyDestination` says where a printed
// report goes (the printer fixed when the program was built, in words).
std::string helpText(std::string_view hardCopyDestination);

// "rangestudy 1.0.0" and the licence line, each ending with a line end. The version is
// the project's version of the build.
std::string versionText();

// One line for standard error, naming the argument with any byte that is not printable
// ASCII written as \xNN, so the message stays on its line:
//   "-x"    -> "rangestudy: unexpected argument '-x'; see 'rangestudy --help'\n"
//   "a\nb"  -> "rangestudy: unexpected argument 'a\x0ab'; see 'rangestudy --help'\n"
std::string unexpectedArgumentText(std::string_view argument);

// The same for an option given without its value:
//   "--delimiter" -> "rangestudy: option '--delimiter' needs a value; see 'rangestudy --help'\n"
std::string missingValueText(std::string_view option);

// The same for a --delimiter value that names no delimiter the batch takes:
//   "x" -> "rangestudy: --delimiter takes , ; | : or tab, not 'x'; see 'rangestudy --help'\n"
std::string badDelimiterText(std::string_view value);

// The same for a --map file whose name asks for no format the map is written in:
//   "m.txt" -> "rangestudy: --map FILE ends in .kml or .geojson, not 'm.txt'; see
//              'rangestudy --help'\n"
std::string badMapFileText(std::string_view file);

// The same for a --jobs value that is not a whole number from 1 to `mostJobs`:
//   "0", 1024 -> "rangestudy: --jobs takes a whole number from 1 to 1024, not '0'; see ..."
std::string badJobsText(std::string_view value, unsigned mostJobs);

// The same for two options that cannot go together.
std::string conflictingOptionsText(std::string_view first, std::string_view second);

}  // namespace rangestudy

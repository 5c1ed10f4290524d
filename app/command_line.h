// The program's arguments: what the run is to be, decided before anything is opened.
#pragma once

#include <string>
#include <vector>

#include "app/batch_format.h"

namespace rangestudy {

enum class ProgramMode {
  dialogue,    // no arguments: the study dialogue on the terminal
  help,        // -h, --help: the usage text on standard output
  version,     // -V, --version: the version and licence lines on standard output
  batch,       // --batch [FILE]: studies read from a CSV file (standard input without FILE)
  usageError,  // anything else: one line on standard error
};

struct CommandLine {
  ProgramMode mode = ProgramMode::dialogue;
  // --batch only: the file named (after it, or as --batch=FILE); empty for standard
  // input ("-" or none), and the cells' delimiter and decimal mark.
  std::string batchFile;
  BatchFormat batchFormat;
  // --batch only: the map file of --map FILE, empty without it.
  std::string mapFile;
  // usageError only: the line for standard error, naming the argument that is wrong.
  std::string refusal;
};

// The options, parsed with getopt_long, in any order; "--" ends them. --help and
// --version stand alone; --batch takes at most one file, and --delimiter CHAR (",", ";",
// "|", ":" or "tab") and --decimal-comma (which implies --delimiter ';' unless another
// is given) and --map FILE (a name ending in .kml or .geojson) go with it. Long options
// may be shortened while they stay unambiguous.
//   {}                                  -> dialogue
//   {"-h"}, {"--help"}                  -> help
//   {"--batch"}, {"--batch", "-"}       -> batch, standard input
//   {"--batch", "a.csv"}                -> batch, "a.csv"
//   {"--batch=a.csv"}                   -> batch, "a.csv"
//   {"--decimal-comma", "--batch", "a"} -> batch, "a", ';' and ','
//   {"--batch", "--x"}                  -> usageError, "... unexpected argument '--x' ..."
//   {"--batch", "--delimiter"}          -> usageError, "... '--delimiter' needs a value ..."
//   {"--batch", "a", "--map", "m.kml"}  -> batch, "a", map "m.kml"
//   {"--batch", "--map", "m.txt"}       -> usageError, "... --map FILE ends in .kml ..."
//   {"--help", "x"}                     -> usageError naming "x"
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The arguments of main, without the program's own name.
std::vector<std::string> argumentsOf(int argc, char** argv);

}  // namespace rangestudy

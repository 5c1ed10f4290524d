// The program's arguments: what the run is to be, decided before anything is opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rangestudy {

enum class ProgramMode {
  dialogue,    // no arguments: the study dialogue on the terminal
  help,        // --help: the usage text on standard output
  version,     // --version: the version and licence lines on standard output
  batch,       // --batch [FILE]: studies read from a CSV file (standard input without FILE)
  usageError,  // anything else: one line on standard error
};

struct CommandLine {
  ProgramMode mode = ProgramMode::dialogue;
  // --batch only: the file named after it; empty for standard input.
  std::string batchFile;
  // usageError only: the first argument that was not expected where it stood.
  std::string unexpectedArgument;
};

// The first argument chooses the mode; --help and --version take nothing after them,
// --batch at most one file name ("-" for standard input).
//   {}                      -> dialogue
//   {"--help"}              -> help
//   {"--batch"}             -> batch, standard input
//   {"--batch", "a.csv"}    -> batch, "a.csv"
//   {"--batch", "-"}        -> batch, standard input
//   {"--batch", "--x"}      -> usageError, "--x"
//   {"--help", "x"}         -> usageError, "x"
//   {"-x"}                  -> usageError, "-x"
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

// The arguments of main, without the program's own name.
std::vector<std::string_view> argumentsOf(int argc, char** argv);

}  // namespace rangestudy

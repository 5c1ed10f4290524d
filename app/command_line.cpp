#include "app/command_line.h"

namespace rangestudy {

namespace {

// The mode an argument in the first place selects, if it is one of the options.
ProgramMode modeOf(std::string_view first) {
  if (first == "--help") return ProgramMode::help;
  if (first == "--version") return ProgramMode::version;
  if (first == "--batch") return ProgramMode::batch;
  return ProgramMode::usageError;
}

CommandLine usageError(std::string_view argument) {
  return {ProgramMode::usageError, {}, std::string(argument)};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
  if (arguments.empty()) return {};
  const ProgramMode mode = modeOf(arguments[0]);
  if (mode == ProgramMode::usageError) return usageError(arguments[0]);
  // How many operands may follow the option.
  const std::size_t operands = mode == ProgramMode::batch ? 1 : 0;
  if (arguments.size() > 1 + operands) return usageError(arguments[1 + operands]);
  CommandLine line{mode, {}, {}};
  if (mode == ProgramMode::batch && arguments.size() == 2) {
    const std::string_view file = arguments[1];
    // "-" is standard input; an empty name or an option names no file.
    if (file.empty() || (file.size() > 1 && file[0] == '-')) return usageError(file);
    if (file != "-") line.batchFile = file;
  }
  return line;
}

std::vector<std::string_view> argumentsOf(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace rangestudy

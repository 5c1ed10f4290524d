#include "app/command_line.h"

#include <getopt.h>

#include <array>
#include <optional>
#include <string_view>

#include "app/map_format.h"
#include "app/usage_text.h"

namespace rangestudy {

namespace {

// The values getopt_long gives for the long options without a short one.
enum LongOnly : int {
  batchOption = 1000,
  delimiterOption,
  decimalCommaOption,
  mapOption,
  jobsOption
};

constexpr std::array<option, 8> longOptions{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"batch", optional_argument, nullptr, batchOption},
    {"delimiter", required_argument, nullptr, delimiterOption},
    {"decimal-comma", no_argument, nullptr, decimalCommaOption},
    {"map", required_argument, nullptr, mapOption},
    {"jobs", required_argument, nullptr, jobsOption},
    {nullptr, 0, nullptr, 0},
}};

// The delimiter a --delimiter value names.
std::optional<char> delimiterNamed(std::string_view value) {
  if (value == "tab" || value == "\t") return '\t';
  if (value.size() == 1 && std::string_view(",;|:").find(value[0]) != std::string_view::npos) {
    return value[0];
  }
  return std::nullopt;
}

// The threads a --jobs value names: a whole number from 1 to maxBatchJobs, in decimal
// digits alone.
std::optional<unsigned> jobsNamed(std::string_view value) {
  if (value.empty() || value.size() > 4) return std::nullopt;
  unsigned jobs = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    jobs = jobs * 10 + static_cast<unsigned>(c - '0');
  }
  if (jobs < 1 || jobs > maxBatchJobs) return std::nullopt;
  return jobs;
}

// What the options said, before the operands are looked at.
struct Options {
  ProgramMode mode = ProgramMode::dialogue;
  std::optional<std::string> batchFile;  // given as --batch=FILE
  std::optional<char> delimiter;
  bool decimalComma = false;
  std::optional<std::string> mapFile;
  unsigned jobs = 0;
  bool batchOptionSeen = false;  // --delimiter, --decimal-comma, --map or --jobs
  std::string batchOptionName;
  std::string refusal;
};

CommandLine refused(std::string refusal) {
  CommandLine line;
  line.mode = ProgramMode::usageError;
  line.refusal = std::move(refusal);
  return line;
}

// The short options, after the ':' that has getopt_long tell a missing value apart.
constexpr const char* shortOptions = ":hV";

// The argument getopt_long could not take: the short one, or a long option as written.
// Inside a cluster of short options ("-xh") optind has not moved on yet, so the letter
// is named from optopt. Our own letters take no value and cannot fail: an error that
// names one (as "--help=now" does) comes from its long form.
std::string badArgument(char** argv) {
  const bool ownLetter =
      std::string_view(shortOptions).find(static_cast<char>(optopt)) != std::string_view::npos;
  if (optopt > 0 && optopt <= 0xFF && !ownLetter)
    return std::string("-") + static_cast<char>(optopt);
  return argv[optind - 1];
}

// The long name of an option of the table, with its dashes: "--delimiter".
std::string longNameOf(int code) {
  for (const option& entry : longOptions) {
    if (entry.name != nullptr && entry.val == code) return std::string("--") + entry.name;
  }
  return {};
}

// An option that goes with --batch into the options; false when it is none of them.
bool takeBatchOption(int code, Options& options) {
  switch (code) {
    case delimiterOption:
      options.delimiter = delimiterNamed(optarg);
      if (!options.delimiter) options.refusal = badDelimiterText(optarg);
      break;
    case decimalCommaOption:
      options.decimalComma = true;
      break;
    case mapOption:
      options.mapFile = optarg;
      if (!mapFormatOf(optarg)) options.refusal = badMapFileText(optarg);
      break;
    case jobsOption:
      options.jobs = jobsNamed(optarg).value_or(0);
      if (options.jobs == 0) options.refusal = badJobsText(optarg, maxBatchJobs);
      break;
    default:
      return false;
  }
  options.batchOptionSeen = true;
  options.batchOptionName = longNameOf(code);
  return true;
}

// One option into the options; false with the refusal when it cannot be taken. A short
// option is named by its letter, since it may stand in a cluster ("-Vh").
bool takeOption(int code, bool longForm, char** argv, Options& options) {
  const std::string written =
      longForm ? std::string(argv[optind - 1]) : std::string("-") + static_cast<char>(code);
  const auto chooseMode = [&](ProgramMode mode) {
    if (options.mode != ProgramMode::dialogue) options.refusal = unexpectedArgumentText(written);
    options.mode = mode;
  };
  if (takeBatchOption(code, options)) return options.refusal.empty();
  switch (code) {
    case 'h':
      chooseMode(ProgramMode::help);
      break;
    case 'V':
      chooseMode(ProgramMode::version);
      break;
    case batchOption:
      chooseMode(ProgramMode::batch);
      if (optarg != nullptr) options.batchFile = optarg;
      if (optarg != nullptr && *optarg == '\0') options.refusal = unexpectedArgumentText(written);
      break;
    case ':':
      options.refusal = missingValueText(badArgument(argv));
      break;
    default:
      options.refusal = unexpectedArgumentText(badArgument(argv));
      break;
  }
  return options.refusal.empty();
}

// The options of argv, up to the first refusal.
Options readOptions(int argc, char** argv) {
  Options options;
  optind = 0;  // a full new start of getopt's scan
  opterr = 0;  // the messages are the program's own
  for (;;) {
    int longIndex = -1;  // set only when a long option was taken
    const int code = getopt_long(argc, argv, shortOptions, longOptions.data(), &longIndex);
    if (code == -1 || !takeOption(code, longIndex >= 0, argv, options)) break;
  }
  return options;
}

// The command line from the options and the operands that follow optind.
CommandLine commandLineOf(const Options& options, int argc, char** argv) {
  const int operands = argc - optind;
  const bool batch = options.mode == ProgramMode::batch;
  if (operands > 0 && (!batch || options.batchFile || operands > 1 || *argv[optind] == '\0')) {
    const int wrong = batch && !options.batchFile && *argv[optind] != '\0' ? optind + 1 : optind;
    return refused(unexpectedArgumentText(argv[wrong]));
  }
  if (options.batchOptionSeen && !batch) {
    return refused(unexpectedArgumentText(options.batchOptionName));
  }
  if (options.decimalComma && options.delimiter == ',') {
    return refused(conflictingOptionsText("--decimal-comma", "--delimiter ','"));
  }
  CommandLine line;
  line.mode = options.mode;
  if (!batch) return line;
  line.batchFile = options.batchFile ? *options.batchFile : operands == 1 ? argv[optind] : "";
  if (line.batchFile == "-") line.batchFile.clear();
  line.batchFormat.decimalMark = options.decimalComma ? ',' : '.';
  line.batchFormat.delimiter = options.delimiter.value_or(options.decimalComma ? ';' : ',');
  line.mapFile = options.mapFile.value_or("");
  line.batchJobs = options.jobs;
  return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  // getopt_long reorders what it is given: it gets copies, the program's name first.
  std::vector<std::string> copies{"rangestudy"};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& copy : copies) argv.push_back(copy.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  const Options options = readOptions(argc, argv.data());
  if (!options.refusal.empty()) return refused(options.refusal);
  return commandLineOf(options, argc, argv.data());
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace rangestudy

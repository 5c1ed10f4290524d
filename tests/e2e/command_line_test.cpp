// The program's arguments: --help and --version print their text and exit 0, any other
// argument is refused with one line and status 64; in none of these is anything drawn
// or the terminal touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/usage_text.h"
#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

struct ArgumentCase {
  const char* title;
  std::vector<std::string> arguments;
  int status;
  std::string standardOutput;
  std::string standardError;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.title; }

std::string refusal(const std::string& argument) {
  return "rangestudy: unexpected argument '" + argument + "'; see 'rangestudy --help'\n";
}

const std::vector<ArgumentCase> argumentCases = {
    {"Help", {"--help"}, 0, helpText(RANGESTUDY_E2E_PRINTER), ""},
    {"Version",
     {"--version"},
     0,
     "rangestudy " RANGESTUDY_E2E_VERSION
     "\nCopyright (c) 2026 The rangestudy project. MIT License, with no warranty.\n",
     ""},
    {"UnknownOption", {"--verbose"}, 64, "", refusal("--verbose")},
    {"ShortHelp", {"-h"}, 0, helpText(RANGESTUDY_E2E_PRINTER), ""},
    {"UnknownShortOption", {"-x"}, 64, "", refusal("-x")},
    {"MissingValue",
     {"--batch", "--delimiter"},
     64,
     "",
     "rangestudy: option '--delimiter' needs a value; see 'rangestudy --help'\n"},
    {"SomethingAfterHelp", {"--help", "now"}, 64, "", refusal("now")},
    {"AnOperand", {"study.csv"}, 64, "", refusal("study.csv")},
};

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

// Standard output and standard error apart, with no terminal anywhere.
TEST_P(Arguments, WriteTheirTextWhereItBelongsAndExit) {
  const ArgumentCase& c = GetParam();
  const CapturedRun run = runCaptured(programUnderTest, c.arguments);
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(c.status));
  EXPECT_EQ(run.standardOutput, c.standardOutput);
  EXPECT_EQ(run.standardError, c.standardError);
}

// On a terminal: the text alone (the terminal's own line ends), no screen drawn, the
// terminal's modes as they were.
TEST_P(Arguments, LeaveTheTerminalAsItWas) {
  const ArgumentCase& c = GetParam();
  PtyOptions options;
  options.arguments = c.arguments;
  PtySession session(programUnderTest, options);
  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(c.status));
  std::string expected;
  for (const char byte : c.standardOutput + c.standardError) {
    if (byte == '\n') expected += '\r';
    expected += byte;
  }
  EXPECT_EQ(session.output(), expected);
  EXPECT_EQ(termiosDifference(session.termiosBeforeStart(), session.currentTermios()), "");
}

INSTANTIATE_TEST_SUITE_P(, Arguments, ::testing::ValuesIn(argumentCases),
                         [](const ::testing::TestParamInfo<ArgumentCase>& info) {
                           return info.param.title;
                         });

}  // namespace
}  // namespace rangestudy::testing

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/usage_text.h"

namespace rangestudy {
namespace {

struct CommandLineCase {
  const char* title;
  std::vector<std::string_view> arguments;
  ProgramMode mode;
  std::string batchFile;
  std::string unexpectedArgument;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.title; }

class ParseCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ParseCommandLine, GivesTheModeAndItsOperand) {
  const CommandLineCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(line.mode, c.mode);
  EXPECT_EQ(line.batchFile, c.batchFile);
  EXPECT_EQ(line.unexpectedArgument, c.unexpectedArgument);
}

INSTANTIATE_TEST_SUITE_P(
    , ParseCommandLine,
    ::testing::Values(
        CommandLineCase{"NoArgumentsIsTheDialogue", {}, ProgramMode::dialogue, "", ""},
        CommandLineCase{"Help", {"--help"}, ProgramMode::help, "", ""},
        CommandLineCase{"Version", {"--version"}, ProgramMode::version, "", ""},
        CommandLineCase{"BatchFromStandardInput", {"--batch"}, ProgramMode::batch, "", ""},
        CommandLineCase{
            "BatchFromADashIsStandardInput", {"--batch", "-"}, ProgramMode::batch, "", ""},
        CommandLineCase{
            "BatchFromAFile", {"--batch", "studies.csv"}, ProgramMode::batch, "studies.csv", ""},
        CommandLineCase{"BatchTakesOneFileOnly",
                        {"--batch", "a.csv", "b.csv"},
                        ProgramMode::usageError,
                        "",
                        "b.csv"},
        CommandLineCase{"BatchFileThatIsAnOption",
                        {"--batch", "--help"},
                        ProgramMode::usageError,
                        "",
                        "--help"},
        CommandLineCase{
            "BatchFileWithAnEmptyName", {"--batch", ""}, ProgramMode::usageError, "", ""},
        CommandLineCase{
            "HelpTakesNothingAfterIt", {"--help", "x"}, ProgramMode::usageError, "", "x"},
        CommandLineCase{"VersionTakesNoOtherOption",
                        {"--version", "--help"},
                        ProgramMode::usageError,
                        "",
                        "--help"},
        CommandLineCase{"UnknownOption", {"-h"}, ProgramMode::usageError, "", "-h"},
        CommandLineCase{"OptionsAreWholeWords", {"--hel"}, ProgramMode::usageError, "", "--hel"},
        CommandLineCase{"AnOperandAlone", {"study.txt"}, ProgramMode::usageError, "", "study.txt"},
        CommandLineCase{"AnEmptyArgument", {""}, ProgramMode::usageError, "", ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.title; });

TEST(UnexpectedArgumentText, NamesTheArgumentOnOneLineAndPointsAtHelp) {
  EXPECT_EQ(unexpectedArgumentText("-x"),
            "rangestudy: unexpected argument '-x'; see 'rangestudy --help'\n");
  // Control bytes and bytes beyond ASCII cannot break the line or the terminal.
  EXPECT_EQ(unexpectedArgumentText(std::string("a\nb\x1b[2J\xff", 8)),
            "rangestudy: unexpected argument 'a\\x0ab\\x1b[2J\\xff'; see 'rangestudy --help'\n");
}

TEST(HelpText, SaysWhereTheHardCopyGoes) {
  EXPECT_NE(
      helpText("/dev/usb/lp0").find("The hard copy goes to /dev/usb/lp0.\nRANGESTUDY_PRINTER "),
      std::string::npos);
}

}  // namespace
}  // namespace rangestudy

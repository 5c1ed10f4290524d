/*
 * Passes lists of arguments to parseCommandLine and checks the mode, file names, job count and,
 * depending on the mode, the batch format or the refusal text. One parameterized test does this
 * for a table of CommandLineCase values, whose titles become the test names. Many expected
 * refusals are built with the program's own text functions, so those cases check which argument is
 * blamed; the exact wording is held by literals in a few table rows and in the separate test of
 * unexpectedArgumentText. A last test checks the printer's place in the help.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/usage_text.h"

namespace rangestudy {
namespace {

// Filled by position, so a case that sets a late field must spell out those before it: Jobs gives
// "", ",." and "" to reach its 4.
struct CommandLineCase {
  // Serves as the test's name too, so it must be unique and hold only characters that GoogleTest
  // allows in a name, without blanks or hyphens.
  const char* title;
  // The program's own name is not among them; an empty list is a start without arguments and gives
  // the dialogue.
  std::vector<std::string> arguments;
  ProgramMode mode;
  // Empty stands for standard input, which --batch alone and --batch with a dash both mean. That
  // is why an empty file name typed by the user is refused and not passed on.
  std::string batchFile = "";
  // The batch's delimiter and decimal mark, or the refusal's line.
  std::string formatOrRefusal = ",.";
  std::string mapFile = "";
  // 0 means that --jobs was not given. It cannot be mistaken for an answer, because --jobs 0 is
  // refused.
  unsigned jobs = 0;
};

// GoogleTest finds this by the type's namespace and prints the title for a failed case; without it
// the report would show the raw bytes of the object.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.title; }

// Holds no state of its own; the base class supplies GetParam.
class ParseCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ParseCommandLine, GivesTheModeItsFileAndFormatOrTheRefusal) {
  const CommandLineCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(line.mode, c.mode);
  // In a refusal the table expects the file names and the job count at their defaults, even when
  // part of the line was good: --batch a.csv b.csv gives no batchFile, not a.csv.
  EXPECT_EQ(line.batchFile, c.batchFile);
  EXPECT_EQ(line.mapFile, c.mapFile);
  EXPECT_EQ(line.batchJobs, c.jobs);
  // formatOrRefusal is read in one of two ways, chosen by the mode. For the dialogue, help and
  // version it is not compared, so its default there has no meaning.
  if (c.mode == ProgramMode::usageError) {
    EXPECT_EQ(line.refusal, c.formatOrRefusal);
  } else if (c.mode == ProgramMode::batch) {
    // Joins the two characters into one string, delimiter first: --delimiter=tab is expected as a
    // tab and a point, --decimal-comma alone as ";,".
    EXPECT_EQ(std::string({line.batchFormat.delimiter, line.batchFormat.decimalMark}),
              c.formatOrRefusal);
  }
}

// Gives the refusal as a std::string, the type of the table's field.
std::string unexpected(std::string_view argument) { return unexpectedArgumentText(argument); }

// The pairs of cases mark where a rule changes. --vers fits one option, but --d fits both
// --delimiter and --decimal-comma and is refused. --decimal-comma moves the delimiter to a
// semicolon, accepts a tab and rejects an explicit comma, which would then have two meanings. 1024
// jobs pass and 1025 do not, and +4 is refused although its value is in range. Options that belong
// to the batch are refused without --batch, and the option is named, not its value. The function
// at the end takes the test names from the titles.
INSTANTIATE_TEST_SUITE_P(
    , ParseCommandLine,
    ::testing::Values(
        CommandLineCase{"NoArgumentsIsTheDialogue", {}, ProgramMode::dialogue},
        CommandLineCase{"Help", {"--help"}, ProgramMode::help},
        CommandLineCase{"ShortHelp", {"-h"}, ProgramMode::help},
        CommandLineCase{"Version", {"--version"}, ProgramMode::version},
        CommandLineCase{"ShortVersion", {"-V"}, ProgramMode::version},
        CommandLineCase{"AnUnambiguousPrefix", {"--vers"}, ProgramMode::version},
        CommandLineCase{"BatchFromStandardInput", {"--batch"}, ProgramMode::batch},
        CommandLineCase{"BatchFromADashIsStandardInput", {"--batch", "-"}, ProgramMode::batch},
        CommandLineCase{
            "BatchFromAFile", {"--batch", "studies.csv"}, ProgramMode::batch, "studies.csv"},
        CommandLineCase{"BatchFileAfterAnEqualsSign",
                        {"--batch=studies.csv"},
                        ProgramMode::batch,
                        "studies.csv"},
        CommandLineCase{"OptionsInAnyOrder",
                        {"--delimiter", "|", "s.csv", "--batch"},
                        ProgramMode::batch,
                        "s.csv",
                        "|."},
        CommandLineCase{"DelimiterAfterAnEqualsSign",
                        {"--batch", "--delimiter=tab"},
                        ProgramMode::batch,
                        "",
                        "\t."},
        CommandLineCase{"DecimalCommaImpliesSemicolons",
                        {"--batch", "--decimal-comma", "s.csv"},
                        ProgramMode::batch,
                        "s.csv",
                        ";,"},
        CommandLineCase{"DecimalCommaWithAnotherDelimiter",
                        {"--decimal-comma", "--delimiter", "tab", "--batch"},
                        ProgramMode::batch,
                        "",
                        "\t,"},
        CommandLineCase{"DoubleDashEndsTheOptions",
                        {"--batch", "--", "--odd-name.csv"},
                        ProgramMode::batch,
                        "--odd-name.csv"},
        CommandLineCase{"AMapOfTheBatch",
                        {"--batch", "s.csv", "--map", "sites.kml"},
                        ProgramMode::batch,
                        "s.csv",
                        ",.",
                        "sites.kml"},
        CommandLineCase{"AMapByItsSuffixInAnyCase",
                        {"--map=out/Sites.GeoJSON", "--batch"},
                        ProgramMode::batch,
                        "",
                        ",.",
                        "out/Sites.GeoJSON"},
        CommandLineCase{"AMapOfNoFormat",
                        {"--batch", "--map", "sites.json"},
                        ProgramMode::usageError,
                        "",
                        "rangestudy: --map FILE ends in .kml or .geojson, not 'sites.json'; see "
                        "'rangestudy --help'\n"},
        CommandLineCase{"AMapWithoutItsFile",
                        {"--batch", "--map"},
                        ProgramMode::usageError,
                        "",
                        "rangestudy: option '--map' needs a value; see 'rangestudy --help'\n"},
        CommandLineCase{"AMapWithoutBatch",
                        {"--map", "sites.kml"},
                        ProgramMode::usageError,
                        "",
                        unexpected("--map")},
        CommandLineCase{"BatchTakesOneFileOnly",
                        {"--batch", "a.csv", "b.csv"},
                        ProgramMode::usageError,
                        "",
                        unexpected("b.csv")},
        CommandLineCase{"AFileBesidesTheEqualsSign",
                        {"--batch=a.csv", "b.csv"},
                        ProgramMode::usageError,
                        "",
                        unexpected("b.csv")},
        CommandLineCase{"BatchWithAnUnknownOption",
                        {"--batch", "--x"},
                        ProgramMode::usageError,
                        "",
                        unexpected("--x")},
        CommandLineCase{"BatchFileWithAnEmptyName",
                        {"--batch", ""},
                        ProgramMode::usageError,
                        "",
                        unexpected("")},
        CommandLineCase{
            "DelimiterWithoutItsValue",
            {"--batch", "--delimiter"},
            ProgramMode::usageError,
            "",
            "rangestudy: option '--delimiter' needs a value; see 'rangestudy --help'\n"},
        CommandLineCase{"ADelimiterTheBatchDoesNotTake",
                        {"--batch", "--delimiter", "\x1b"},
                        ProgramMode::usageError,
                        "",
                        "rangestudy: --delimiter takes , ; | : or tab, not '\\x1b'; see "
                        "'rangestudy --help'\n"},
        CommandLineCase{"DecimalCommaWithCommas",
                        {"--batch", "--decimal-comma", "--delimiter", ","},
                        ProgramMode::usageError,
                        "",
                        "rangestudy: --decimal-comma cannot go with --delimiter ','; see "
                        "'rangestudy --help'\n"},
        CommandLineCase{"DelimiterWithoutBatch",
                        {"--delimiter", ";"},
                        ProgramMode::usageError,
                        "",
                        unexpected("--delimiter")},
        CommandLineCase{"HelpTakesNothingAfterIt",
                        {"--help", "x"},
                        ProgramMode::usageError,
                        "",
                        unexpected("x")},
        CommandLineCase{"VersionTakesNoOtherOption",
                        {"--version", "--help"},
                        ProgramMode::usageError,
                        "",
                        unexpected("--help")},
        CommandLineCase{"HelpTakesNoValue",
                        {"--help=now"},
                        ProgramMode::usageError,
                        "",
                        unexpected("--help=now")},
        CommandLineCase{
            "UnknownShortOption", {"-x"}, ProgramMode::usageError, "", unexpected("-x")},
        CommandLineCase{
            "UnknownShortOptionInACluster", {"-hx"}, ProgramMode::usageError, "", unexpected("-x")},
        // Inside a cluster that is not at its end, the letter is named, not the argument
        // before the cluster.
        CommandLineCase{"UnknownShortOptionFirstInACluster",
                        {"--batch", "-xh"},
                        ProgramMode::usageError,
                        "",
                        unexpected("-x")},
        CommandLineCase{"SecondModeFirstInACluster",
                        {"--batch", "-Vh"},
                        ProgramMode::usageError,
                        "",
                        unexpected("-V")},
        CommandLineCase{
            "AnAmbiguousPrefix", {"--d"}, ProgramMode::usageError, "", unexpected("--d")},
        CommandLineCase{
            "AnOperandAlone", {"study.txt"}, ProgramMode::usageError, "", unexpected("study.txt")},
        CommandLineCase{"AnEmptyArgument", {""}, ProgramMode::usageError, "", unexpected("")},
        CommandLineCase{"Jobs", {"--batch", "--jobs", "4"}, ProgramMode::batch, "", ",.", "", 4},
        CommandLineCase{"JobsAfterAnEqualsSignAndBeforeBatch",
                        {"--jobs=1024", "--batch", "a.csv"},
                        ProgramMode::batch,
                        "a.csv",
                        ",.",
                        "",
                        1024},
        CommandLineCase{"JobsOfZero",
                        {"--batch", "--jobs", "0"},
                        ProgramMode::usageError,
                        "",
                        badJobsText("0", maxBatchJobs)},
        CommandLineCase{"JobsBeyondTheMost",
                        {"--batch", "--jobs", "1025"},
                        ProgramMode::usageError,
                        "",
                        "rangestudy: --jobs takes a whole number from 1 to 1024, not '1025'; "
                        "see 'rangestudy --help'\n"},
        CommandLineCase{"JobsNotAWholeNumber",
                        {"--batch", "--jobs", "+4"},
                        ProgramMode::usageError,
                        "",
                        badJobsText("+4", maxBatchJobs)},
        CommandLineCase{"JobsWithoutItsValue",
                        {"--batch", "--jobs"},
                        ProgramMode::usageError,
                        "",
                        missingValueText("--jobs")},
        CommandLineCase{"JobsWithoutBatch",
                        {"--jobs", "2"},
                        ProgramMode::usageError,
                        "",
                        unexpected("--jobs")}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.title; });

// The length 8 is given so that the string's size does not depend on where a literal ends. The
// line feed becomes \x0a, the escape byte \x1b and the last byte \xff, while the printable [2J
// between them stays as it is.
TEST(UnexpectedArgumentText, NamesTheArgumentOnOneLineAndPointsAtHelp) {
  // Fixes the full wording, which the table's cases built with unexpected() do not check by
  // themselves.
  EXPECT_EQ(unexpectedArgumentText("-x"),
            "rangestudy: unexpected argument '-x'; see 'rangestudy --help'\n");
  // Control bytes and bytes beyond ASCII cannot break the line or the terminal.
  EXPECT_EQ(unexpectedArgumentText(std::string("a\nb\x1b[2J\xff", 8)),
            "rangestudy: unexpected argument 'a\\x0ab\\x1b[2J\\xff'; see 'rangestudy --help'\n");
}

TEST(HelpText, SaysWhereTheHardCopyGoes) {
  // Searches for the passage and leaves the rest of the help free to change. The line end and the
  // variable's name are part of it, so the path given must close its sentence and
  // RANGESTUDY_PRINTER must start the next line.
  EXPECT_NE(
      helpText("/dev/usb/lp0").find("The hard copy goes to /dev/usb/lp0.\nRANGESTUDY_PRINTER "),
      std::string::npos);
}

}  // namespace
}  // namespace rangestudy

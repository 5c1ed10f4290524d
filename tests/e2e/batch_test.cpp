// The batch front end as a user runs it: rangestudy --batch FILE, or the studies on
// standard input, against the same studies typed into the dialogue over a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "study_screens.h"
#include "support/batch_header.h"

namespace rangestudy::testing {
namespace {

const std::string batchHeader = testing::studyColumnsHeader;

// One study as typed: the band and the twelve answers in the order they are asked.
struct TypedStudy {
  std::string band;
  std::array<std::string, 12> answers;
};

// What a study came to: the range in the display form, or the error and its place.
struct StudyResult {
  std::string range;
  std::string error;
  std::string place;
  friend bool operator==(const StudyResult&, const StudyResult&) = default;
};

std::ostream& operator<<(std::ostream& out, const StudyResult& result) {
  return out << "{range \"" << result.range << "\", error \"" << result.error << "\" at \""
             << result.place << "\"}";
}

// A number as a user types it, with four significant digits.
std::string typed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

// Twenty studies of plausible links, drawn from a fixed seed; every third one is made to
// fail in one of the ways the arithmetic can fail.
std::vector<TypedStudy> seededStudies() {
  std::mt19937 random(20261220);
  auto between = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  constexpr std::array<std::array<double, 2>, 4> bandFrequencies = {
      {{30, 50}, {138, 174}, {450, 470}, {806, 870}}};
  std::vector<TypedStudy> studies;
  for (int i = 0; i < 20; ++i) {
    const int band = std::uniform_int_distribution<int>(1, 4)(random);
    const double site = between(0, 3000);
    const double height = between(20, 500);
    TypedStudy study{std::to_string(band),
                     {typed(between(1, 250)), typed(between(-3, 12)), typed(between(-3, 9)),
                      typed(between(0, 5)), typed(between(0, 5)), typed(between(0, 6)),
                      typed(between(0.1, 1.0)), typed(height), typed(between(3, 30)),
                      typed(between(bandFrequencies[band - 1][0], bandFrequencies[band - 1][1])),
                      typed(site), typed(between(0, site))}};
    switch (i % 3 == 1 ? (i / 3) % 6 : -1) {
      case 0:
        study.answers[0] = "0";
        break;  // power
      case 1:
        study.answers[6] = "-.5";
        break;  // sensitivity
      case 2:
        study.answers[9] = "0";
        break;  // frequency
      case 3:
        study.answers[11] = typed(site + height + 100);
        break;  // terrain above the mast
      case 4:
        study.answers[1] = "1E39";
        break;  // typed beyond the range
      case 5:
        study.answers[1] = "2500";
        break;  // range beyond the range
      default:
        break;
    }
    studies.push_back(study);
  }
  return studies;
}

// The study typed into the dialogue over a pipe: the gate, the band, no name, the
// answers; the input ends at the hard-copy question, which leaves the result on screen.
StudyResult throughTheDialogue(const TypedStudy& study) {
  std::string script = "\n" + study.band + "\nn\n";
  for (const std::string& answer : study.answers) script += answer + "\n";
  const ScriptedRun run = runScripted(programUnderTest, script, ScriptOutput::terminal);
  std::smatch match;
  static const std::regex errorLine("Error (\\d+)  at pgm-ctr: (\\d+)");
  static const std::regex rangeLine("communication is:\\s+(\\S+)\\s+miles");
  if (std::regex_search(run.screen, match, errorLine)) return {"", match[1], match[2]};
  if (std::regex_search(run.screen, match, rangeLine)) return {match[1], "", ""};
  ADD_FAILURE() << "no range and no error on the screen:\n" << run.screen;
  return {};
}

std::vector<std::string> splitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream stream(line);
  for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

// The results of a batch run's output, one a row, found by their column names.
std::vector<StudyResult> resultsOf(const std::string& output) {
  std::stringstream lines(output);
  std::string line;
  std::getline(lines, line);
  std::map<std::string, std::size_t> column;
  const std::vector<std::string> names = splitCells(line);
  for (std::size_t i = 0; i < names.size(); ++i) column[names[i]] = i;
  std::vector<StudyResult> results;
  while (std::getline(lines, line)) {
    const std::vector<std::string> cells = splitCells(line);
    results.push_back({cells.at(column.at("range_miles")), cells.at(column.at("error")),
                       cells.at(column.at("error_place"))});
  }
  return results;
}

// A file of the test's own, removed at the end of the test.
class StudyFile {
 public:
  // A test with more than one file tells them apart by a suffix.
  explicit StudyFile(const std::string& content, const std::string& suffix = "")
      : path_(::testing::TempDir() + "rangestudy-batch-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix + ".csv") {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~StudyFile() { std::remove(path_.c_str()); }
  StudyFile(const StudyFile&) = delete;
  StudyFile& operator=(const StudyFile&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string csvOf(const std::vector<TypedStudy>& studies) {
  std::string csv = batchHeader + "\r\n";
  for (const TypedStudy& study : studies) {
    csv += study.band + ",";
    for (const std::string& answer : study.answers) csv += "," + answer;
    csv += "\r\n";
  }
  return csv;
}

TEST(BatchAgainstDialogue, TwentySeededStudiesGiveTheSameRangesErrorsAndPlaces) {
  const std::vector<TypedStudy> studies = seededStudies();
  const StudyFile file(csvOf(studies));
  const CapturedRun batch = runCaptured(installedProgram, {"--batch", file.path()});
  EXPECT_EQ(batch.end, ProcessEnd::exitedWith(65)) << batch.standardError;  // some fail
  EXPECT_EQ(batch.standardError, "");
  const std::vector<StudyResult> batchResults = resultsOf(batch.standardOutput);
  ASSERT_EQ(batchResults.size(), studies.size()) << batch.standardOutput;

  int failing = 0;
  for (std::size_t i = 0; i < studies.size(); ++i) {
    const StudyResult dialogue = throughTheDialogue(studies[i]);
    EXPECT_EQ(batchResults[i], dialogue) << "study " << i;
    if (!dialogue.error.empty()) ++failing;
  }
  EXPECT_EQ(failing, 7);
}

TEST(BatchCommand, StudiesFromStandardInputAndStatusZeroWhenAllCompute) {
  const StudyFile file(batchHeader + "\n2,,100,6,3,2,1,3,.35,200,6,155,1000,900\n");
  const CapturedRun run =
      runCaptured("/bin/sh", {"-c", "exec \"$0\" --batch < \"$1\"", installedProgram, file.path()});
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(0)) << run.standardError;
  EXPECT_EQ(resultsOf(run.standardOutput),
            (std::vector<StudyResult>{{"30.60000038146973", "", ""}}));
  EXPECT_EQ(run.standardError, "");
}

TEST(BatchCommand, AFileThatCannotBeOpenedExits66) {
  const std::string missing = ::testing::TempDir() + "rangestudy-no-such-file.csv";
  for (const std::string& file : {missing, ::testing::TempDir()}) {
    const CapturedRun run = runCaptured(installedProgram, {"--batch", file});
    EXPECT_EQ(run.end, ProcessEnd::exitedWith(66)) << file;
    EXPECT_EQ(run.standardOutput, "") << file;
    EXPECT_EQ(run.standardError.rfind("rangestudy: cannot open " + file + ": ", 0), 0u)
        << run.standardError;
  }
}

TEST(BatchCommand, AMalformedRowKeepsItsPlaceWithItsLineOnStandardError) {
  const StudyFile file(batchHeader + "\n2,\"open,100\n");
  const CapturedRun run = runCaptured(installedProgram, {"--batch", file.path()});
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(65));
  EXPECT_EQ(run.standardError,
            "rangestudy: line 2: a quote is not closed before the end of the input "
            "(malformed:quote)\n");
  EXPECT_EQ(resultsOf(run.standardOutput), (std::vector<StudyResult>{{"", "", ""}}));
}

// What a file's bytes can do to a terminal: retitle it (OSC 0) and clear it (CSI 2J).
const std::string hostileBytes = "\x1b]0;owned\x07\x1b[2J";

// A header cell and a file name that a message repeats reach the terminal escaped, and
// so do the cells of the rows when the output is the terminal: the screen keeps its title
// and its text, and shows the bytes as \\xNN.
TEST(BatchOnATerminal, BytesOfTheFileAndItsNameAreShownEscaped) {
  std::string semicolons = batchHeader;
  for (char& c : semicolons) c = c == ',' ? ';' : c;
  const StudyFile header(hostileBytes + semicolons + "\n");
  const StudyFile cell("note," + batchHeader + "\n\"" + hostileBytes +
                           "\",2,,100,6,3,2,1,3,.35,200,6,155,1000,900\n",
                       "-cell");
  const std::string missing = ::testing::TempDir() + "no-such-" + hostileBytes + ".csv";
  const std::pair<std::string, int> cases[] = {
      {header.path(), 65}, {missing, 66}, {cell.path(), 0}};
  for (const auto& [file, status] : cases) {
    PtyOptions options;
    options.arguments = {"--batch", file};
    PtySession session(installedProgram, options);
    EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(status)) << file;
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << session.output();
    EXPECT_NE(session.output().find("\\x1b]0;owned\\x07\\x1b[2J"), std::string::npos)
        << session.output();
  }
}

}  // namespace
}  // namespace rangestudy::testing

#include "study/initial_data_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/answer_screens.h"
#include "support/run_ending.h"
#include "support/study_examples.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

using testing::answerKeys;
using testing::ScreenLines;
using testing::screenLines;
using testing::screenOf;
using testing::typicalAnswers;

const std::string bandPrompt =
    "Enter the number corresponding to your frequency range selection:? ";
const std::string namePrompt = "Do you wish to assign a name to this range study [y/n] ? ";
const ScreenLines bandList = {"Select one of the following frequency ranges:",
                              "",
                              "1] VHF low-band",
                              "2] VHF high-band",
                              "3] UHF (450 MHz)",
                              "4] 850 MHz",
                              ""};

class InitialDataEntry : public ::testing::Test, protected testing::StudyHarness {
 protected:
  // Runs the entry with the given answers; the error of a failed run, if any.
  std::optional<RunEnded> enter(const std::vector<std::string>& answers) {
    terminal.type(answerKeys(answers));
    return testing::endingOf([&] { enterInitialData(parameters, dialogue, services); });
  }

  StudyParameters parameters;
  DialogueState dialogue;
};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(InitialDataEntry, WorkedExampleScreenByScreen) {
  ASSERT_EQ(enter(concat({"5", "2", "n"}, typicalAnswers)), std::nullopt);

  ScreenLines first = bandList;
  first.push_back(bandPrompt + "5");
  const std::vector<std::string> numericPrompts = {
      "What is the power output of the transmitter in watts:? 100",
      "What is the gain of the transmitter antenna in dB? 6",
      "What is the gain of the receiver antenna in dB? 3",
      "What is the loss of the transmitter antenna transmission line in dB:? 2",
      "What is the loss of the receiver antenna transmission line in dB:? 1",
      "What is the noise degradation loss in dB--usually 3dB for surburban area? 3",
      "What is the EIA SINAD sensitivity of the receiver in microvolts:? .35",
      "What is the transmitter antenna height above ground in ft.:? 200",
      "What is the receiver antenna height above ground in ft.:? 6",
      "What is the operating frequency in MHz:? 155",
      "What is the transmitter-site elevation above sea level in ft.:? 1000",
      "What is the average terrain elevation above sea level in ft.:? 900"};
  std::vector<ScreenLines> expected = {screenOf(first), screenOf({bandPrompt + "2"}),
                                       screenOf({namePrompt + "n"})};
  for (const std::string& line : numericPrompts) expected.push_back(screenOf({line}));
  EXPECT_EQ(terminal.screens, expected);

  // The screen is cleared once more at the end.
  EXPECT_EQ(screenLines(console.screen()), screenOf({}));
  EXPECT_EQ(console.screen().cursorRow(), 0);
  EXPECT_EQ(console.screen().cursorColumn(), 0);

  EXPECT_EQ(parameters.bandNumber, 2.0f);
  EXPECT_EQ(parameters.bandFactorDb, 14.0f);
  EXPECT_EQ(parameters.txPowerWatts, 100.0f);
  EXPECT_EQ(parameters.txAntennaGainDb, 6.0f);
  EXPECT_EQ(parameters.rxAntennaGainDb, 3.0f);
  EXPECT_EQ(parameters.txLineLossDb, 2.0f);
  EXPECT_EQ(parameters.rxLineLossDb, 1.0f);
  EXPECT_EQ(parameters.noiseDegradationDb, 3.0f);
  EXPECT_EQ(parameters.sinadSensitivityUv, 0.35f);
  EXPECT_EQ(parameters.txAntennaHeightFt, 200.0f);
  EXPECT_EQ(parameters.rxAntennaHeightFt, 6.0f);
  EXPECT_EQ(parameters.frequencyMhz, 155.0f);
  EXPECT_EQ(parameters.txSiteElevationFt, 1000.0f);
  EXPECT_EQ(parameters.terrainElevationFt, 900.0f);
  EXPECT_EQ(parameters.txPowerDbw, 20.0f);
  EXPECT_EQ(parameters.sensitivityDbw, -146.107025146484375f);
  // The range itself is not computed here.
  EXPECT_EQ(parameters.effectiveTxHeightFt, 0.0f);
  EXPECT_EQ(parameters.rangeMiles, 0.0f);
  EXPECT_EQ(dialogue.nameAnswer, "n");
  EXPECT_EQ(parameters.studyName, "");
}

TEST_F(InitialDataEntry, BandAskedAgainOnAClearedScreenUntilAccepted) {
  struct Case {
    std::vector<std::string> bandAnswers;
    float bandNumber;
    float bandFactorDb;
  };
  const Case cases[] = {
      {{"1"}, 1, 11},         {{"4"}, 4, 19},
      {{"5", "3"}, 3, 17},    {{"0", "4.5", "-2", "", "abc", "1"}, 1, 11},
      {{"2.5"}, 2.5f, 0},  // accepted, finds no band
      {{"4.0000001"}, 4, 19},
  };
  for (const Case& c : cases) {
    terminal.screens.clear();
    parameters = {};
    ASSERT_EQ(enter(concat(concat(c.bandAnswers, {"n"}), typicalAnswers)), std::nullopt);
    EXPECT_EQ(parameters.bandNumber, c.bandNumber) << c.bandAnswers.front();
    EXPECT_EQ(parameters.bandFactorDb, c.bandFactorDb) << c.bandAnswers.front();
    ASSERT_EQ(terminal.screens.size(), c.bandAnswers.size() + 13);
    for (std::size_t i = 1; i < c.bandAnswers.size(); ++i) {
      EXPECT_EQ(terminal.screens[i], screenOf({bandPrompt + c.bandAnswers[i]}));
    }
    EXPECT_EQ(terminal.screens[c.bandAnswers.size()], screenOf({namePrompt + "n"}));
  }
}

TEST_F(InitialDataEntry, NameQuestion) {
  struct Case {
    std::vector<std::string> answers;
    std::string nameAnswer;
    std::string studyName;
    ScreenLines nameScreen;
  };
  const std::string nameLine = "What is the name of this range study ? ";
  const Case cases[] = {
      {{"y", "Hilltop repeater"},
       "y",
       "Hilltop repeater",
       {namePrompt + "y", "", nameLine + "Hilltop repeater"}},
      {{"y", ""}, "y", "", {namePrompt + "y", "", nameLine}},
      {{"  y", "  North, South"},
       "y",
       "North",
       {namePrompt + "  y", "", nameLine + "  North, South"}},
      {{"Y"}, "Y", "", {namePrompt + "Y"}},
      {{"yes"}, "yes", "", {namePrompt + "yes"}},
      {{"y "}, "y ", "", {namePrompt + "y"}},
      {{""}, "", "", {namePrompt}},
  };
  for (const Case& c : cases) {
    terminal.screens.clear();
    parameters = {};
    ASSERT_EQ(enter(concat(concat({"1"}, c.answers), typicalAnswers)), std::nullopt);
    EXPECT_EQ(dialogue.nameAnswer, c.nameAnswer);
    EXPECT_EQ(parameters.studyName, c.studyName);
    // The last answer of the name screen shows the whole screen.
    ASSERT_EQ(terminal.screens.size(), 1 + c.answers.size() + 12);
    EXPECT_EQ(terminal.screens[c.answers.size()], screenOf(c.nameScreen)) << c.nameAnswer;
    EXPECT_EQ(terminal.screens[c.answers.size() + 1],
              screenOf({"What is the power output of the transmitter in watts:? 100"}));
  }
}

TEST_F(InitialDataEntry, NumberBeyondTheSingleRangeEndsTheRunAtEveryQuestion) {
  for (std::size_t question = 0; question < initialQuestions.size(); ++question) {
    testing::StudyHarness caseRun;
    StudyParameters caseParameters;
    DialogueState caseDialogue;
    std::vector<std::string> answers = {"1", "n"};
    for (std::size_t i = 0; i < question; ++i) answers.push_back(typicalAnswers[i]);
    answers.push_back("1E39");
    answers.push_back("7");
    caseRun.terminal.type(answerKeys(answers));
    EXPECT_TRUE(testing::endsTheRun(
        [&] { enterInitialData(caseParameters, caseDialogue, caseRun.services); }, overflowError,
        checkPlace::numericAnswerStoreBase + 1 + int(question)))
        << "question " << question + 1;
    const ScreenLines screen = screenLines(caseRun.console.screen());
    EXPECT_EQ(screen[0], std::string(initialQuestions[question].prompt) + "? 1E39");
    EXPECT_EQ(screen[1], "");
    EXPECT_EQ(screen[2].substr(0, 8), "Error 6 ");
    EXPECT_EQ(caseRun.terminal.screens.size(), answers.size() - 1);
  }
}

// An answer that ends the run: the error line right below it, no question after it.
struct EndingAnswer {
  const char* title;
  std::vector<std::string> answers;
  int errorNumber;
  int location;
  ScreenLines rowsAbove;     // the screen above the empty line and the error line
  std::size_t answersTaken;  // the answers entered, the last being the one that fails
};

void PrintTo(const EndingAnswer& c, std::ostream* out) { *out << c.title; }

std::vector<std::string> typicalAnswersWith(std::size_t question, const std::string& answer) {
  std::vector<std::string> answers = typicalAnswers;
  answers[question] = answer;
  return answers;
}

class EndingAnswers : public InitialDataEntry,
                      public ::testing::WithParamInterface<EndingAnswer> {};

TEST_P(EndingAnswers, EndTheRunRightAfterTheAnswer) {
  const EndingAnswer& c = GetParam();
  const std::optional<RunEnded> ended = enter(c.answers);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->errorNumber, c.errorNumber);
  EXPECT_EQ(ended->location, c.location);
  ScreenLines expected = c.rowsAbove;
  expected.emplace_back("");
  expected.push_back("Error " + std::to_string(c.errorNumber) +
                     "  at pgm-ctr: " + std::to_string(c.location));
  EXPECT_EQ(screenLines(console.screen()), screenOf(expected));
  EXPECT_EQ(terminal.screens.size(), c.answersTaken);
}

ScreenLines bandListWith(const std::string& answer) {
  ScreenLines lines = bandList;
  lines.push_back(bandPrompt + answer);
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    , EndingAnswers,
    ::testing::Values(
        EndingAnswer{"PowerOfZero",
                     concat({"2", "n", "0"}, typicalAnswers),
                     invalidOperationError,
                     checkPlace::txPowerDbwStore,
                     {"What is the power output of the transmitter in watts:? 0"},
                     3},
        EndingAnswer{"SensitivityOfZero",
                     concat({"2", "n"}, typicalAnswersWith(6, "0")),
                     invalidOperationError,
                     checkPlace::sensitivityDbwStore,
                     {"What is the EIA SINAD sensitivity of the receiver in microvolts:? 0"},
                     9},
        // Before the clear that follows an accepted band.
        EndingAnswer{"BandBeyondTheSingleRange",
                     {"1E39", "1"},
                     overflowError,
                     checkPlace::bandAnswerStore,
                     bandListWith("1E39"),
                     1},
        EndingAnswer{"GainBeyondTheDoubleRange",
                     concat({"1", "n"}, typicalAnswersWith(1, "999999999999999999E306")),
                     overflowError,
                     checkPlace::numericAnswerStoreBase + 2,
                     {"What is the gain of the transmitter antenna in dB? 999999999999999999E306"},
                     4}),
    [](const ::testing::TestParamInfo<EndingAnswer>& info) { return info.param.title; });

// A failure at the sensitivity leaves the power's level stored before it.
TEST_F(InitialDataEntry, SensitivityOfZeroKeepsThePowerLevelStoredBeforeIt) {
  ASSERT_NE(enter(concat({"2", "n"}, typicalAnswersWith(6, "0"))), std::nullopt);
  EXPECT_EQ(parameters.txPowerDbw, 20.0f);
}

}  // namespace
}  // namespace rangestudy

/*
 * Runs the whole opening dialogue from typed answers: the band until one is accepted, the name
 * question, then twelve numeric questions. All answers are queued before the entry starts, and the
 * terminal keeps a picture of the screen for each answer taken, so the tests can compare every
 * screen as well as the stored values. A run ends early when an answer cannot be stored or
 * converted, and the tests then check the error, its location and that no later answer was taken.
 */
#include "study/initial_data_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/answer_screens.h"
#include "support/dialogue_texts.h"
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

// The prompts with their "? ", and the band list above the band prompt.
const std::string bandPrompt = std::string(testing::bandPrompt) + "? ";
const std::string namePrompt = std::string(testing::namePrompt) + "? ";
// The list stands only above the first band prompt; later band prompts have the screen to
// themselves.
const ScreenLines bandList = [] {
  ScreenLines lines = {std::string(testing::bandHeading), ""};
  for (const auto label : testing::bandLabels) lines.emplace_back(label);
  lines.emplace_back("");
  return lines;
}();

// The numeric question with its "? " and the answer.
std::string answered(std::size_t question, const std::string& answer) {
  return std::string(testing::numericPrompts[question]) + "? " + answer;
}

// Parameters and dialogue state outlive a call of enter, so a test that runs several cases has to
// reset what it compares.
class InitialDataEntry : public ::testing::Test, protected testing::StudyHarness {
 protected:
  // Runs the entry with the given answers; the error of a failed run, if any.
  std::optional<RunEnded> enter(const std::vector<std::string>& answers) {
    terminal.type(answerKeys(answers));
    // An empty result means the entry came to its normal end.
    return testing::endingOf([&] { enterInitialData(parameters, dialogue, services); });
  }

  // Starts with default values, which the tests rely on for fields that the entry leaves alone.
  StudyParameters parameters;
  DialogueState dialogue;
};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(InitialDataEntry, WorkedExampleScreenByScreen) {
  ASSERT_EQ(enter(concat({"5", "2", "n"}, typicalAnswers)), std::nullopt);

  // The rejected 5 is answered below the list, the accepted 2 on a cleared screen with only the
  // prompt.
  ScreenLines first = bandList;
  first.push_back(bandPrompt + "5");
  std::vector<ScreenLines> expected = {screenOf(first), screenOf({bandPrompt + "2"}),
                                       screenOf({namePrompt + "n"})};
  // Each numeric question has a screen of its own.
  for (std::size_t i = 0; i < typicalAnswers.size(); ++i)
    expected.push_back(screenOf({answered(i, typicalAnswers[i])}));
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
  // 100 watts are 20 dB above one watt.
  EXPECT_EQ(parameters.txPowerDbw, 20.0f);
  // Compared exactly, so even a small change in the precision of the calculation can show here.
  EXPECT_EQ(parameters.sensitivityDbw, -146.107025146484375f);
  // The range itself is not computed here.
  EXPECT_EQ(parameters.effectiveTxHeightFt, 0.0f);
  EXPECT_EQ(parameters.rangeMiles, 0.0f);
  EXPECT_EQ(dialogue.nameAnswer, "n");
  // The answer "n" skips the question for the study's name.
  EXPECT_EQ(parameters.studyName, "");
}

TEST_F(InitialDataEntry, BandAskedAgainOnAClearedScreenUntilAccepted) {
  struct Case {
    std::vector<std::string> bandAnswers;
    float bandNumber;
    float bandFactorDb;
  };
  // An empty line, a word and numbers outside the bands all lead to the same question again.
  const Case cases[] = {
      {{"1"}, 1, 11},         {{"4"}, 4, 19},
      {{"5", "3"}, 3, 17},    {{"0", "4.5", "-2", "", "abc", "1"}, 1, 11},
      {{"2.5"}, 2.5f, 0},  // accepted, finds no band
      {{"4.0000001"}, 4, 19},
  };
  for (const Case& c : cases) {
    // The pictures add up over the cases, and the indexes below count from the start of one run.
    terminal.screens.clear();
    // Without the reset, 2.5 would keep the 11 dB of the case before it, because a number that
    // finds no band changes nothing.
    parameters = {};
    ASSERT_EQ(enter(concat(concat(c.bandAnswers, {"n"}), typicalAnswers)), std::nullopt);
    EXPECT_EQ(parameters.bandNumber, c.bandNumber) << c.bandAnswers.front();
    EXPECT_EQ(parameters.bandFactorDb, c.bandFactorDb) << c.bandAnswers.front();
    // The 13 are the name question and the twelve numeric ones.
    ASSERT_EQ(terminal.screens.size(), c.bandAnswers.size() + 13);
    // Starts at 1 because the first picture also holds the band list.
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
  const std::string nameLine = std::string(testing::studyNamePrompt) + "? ";
  // Only "y" after optional leading blanks asks for a name; "Y", "yes" and "y" with a trailing
  // blank do not. The name itself loses its leading blanks and ends at a comma, so "  North,
  // South" is stored as "North" while the screen keeps the whole line.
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
    // Picture 0 is the band answer, so the name answers begin at 1 and the last of them is at
    // their count.
    EXPECT_EQ(terminal.screens[c.answers.size()], screenOf(c.nameScreen)) << c.nameAnswer;
    EXPECT_EQ(terminal.screens[c.answers.size() + 1], screenOf({answered(0, "100")}));
  }
}

TEST_F(InitialDataEntry, NumberBeyondTheSingleRangeEndsTheRunAtEveryQuestion) {
  for (std::size_t question = 0; question < initialQuestions.size(); ++question) {
    // Each question gets a fresh harness, since the run before it has ended with an error on its
    // screen.
    testing::StudyHarness caseRun;
    StudyParameters caseParameters;
    DialogueState caseDialogue;
    std::vector<std::string> answers = {"1", "n"};
    for (std::size_t i = 0; i < question; ++i) answers.push_back(typicalAnswers[i]);
    // Too large for a float, whose limit is about 3.4E38, but not for a double, so it is the store
    // that fails.
    answers.push_back("1E39");
    // Must stay untaken, which is why one picture fewer than the answers is expected below.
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
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* title;
  std::vector<std::string> answers;
  int errorNumber;
  int location;
  ScreenLines rowsAbove;     // the screen above the empty line and the error line
  std::size_t answersTaken;  // the answers entered, the last being the one that fails
};

// GoogleTest finds this by the argument's type and prints the title instead of the raw bytes of
// the struct.
void PrintTo(const EndingAnswer& c, std::ostream* out) { *out << c.title; }

// The question counts from 0, so 6 is the sensitivity.
std::vector<std::string> typicalAnswersWith(std::size_t question, const std::string& answer) {
  std::vector<std::string> answers = typicalAnswers;
  answers[question] = answer;
  return answers;
}

// Adds the parameter to the fixture above, so its enter and harness serve here too.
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
  // More answers may be queued than taken; the count shows that the run stopped at the failing
  // one.
  EXPECT_EQ(terminal.screens.size(), c.answersTaken);
}

ScreenLines bandListWith(const std::string& answer) {
  ScreenLines lines = bandList;
  lines.push_back(bandPrompt + answer);
  return lines;
}

// Zero power or sensitivity has no logarithm, so the level cannot be computed. The counts include
// band and name: a sensitivity of zero is the seventh numeric answer and the ninth overall. The
// gain is about 1E324, beyond even a double, yet it is reported at the same place as a number too
// large for a float.
INSTANTIATE_TEST_SUITE_P(
    , EndingAnswers,
    ::testing::Values(EndingAnswer{"PowerOfZero",
                                   concat({"2", "n", "0"}, typicalAnswers),
                                   invalidOperationError,
                                   checkPlace::txPowerDbwStore,
                                   {answered(0, "0")},
                                   3},
                      EndingAnswer{"SensitivityOfZero",
                                   concat({"2", "n"}, typicalAnswersWith(6, "0")),
                                   invalidOperationError,
                                   checkPlace::sensitivityDbwStore,
                                   {answered(6, "0")},
                                   9},
                      // Before the clear that follows an accepted band.
                      EndingAnswer{"BandBeyondTheSingleRange",
                                   {"1E39", "1"},
                                   overflowError,
                                   checkPlace::bandAnswerStore,
                                   bandListWith("1E39"),
                                   1},
                      EndingAnswer{
                          "GainBeyondTheDoubleRange",
                          concat({"1", "n"}, typicalAnswersWith(1, "999999999999999999E306")),
                          overflowError,
                          checkPlace::numericAnswerStoreBase + 2,
                          {answered(1, "999999999999999999E306")},
                          4}),
    [](const ::testing::TestParamInfo<EndingAnswer>& info) { return info.param.title; });

// A failure at the sensitivity leaves the power's level stored before it.
TEST_F(InitialDataEntry, SensitivityOfZeroKeepsThePowerLevelStoredBeforeIt) {
  // The run has to fail first, or the check below would say nothing about a partly finished entry.
  ASSERT_NE(enter(concat({"2", "n"}, typicalAnswersWith(6, "0"))), std::nullopt);
  EXPECT_EQ(parameters.txPowerDbw, 20.0f);
}

}  // namespace
}  // namespace rangestudy

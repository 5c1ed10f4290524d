/*
 * Drives changeParameter() with typed answers and checks the screens shown, the fields changed and
 * the number of clears. The expected screens are built by menuScreen() and bandListScreen() from
 * shared dialogue texts, while the fixture types the answers and reports how the run ended. The
 * tests cover choices that match no entry, each numeric entry, the band question with its
 * frequency, lines too long for 80 columns and numbers too large to store.
 */
#include "study/parameter_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "study/check_places.h"
#include "support/answer_screens.h"
#include "support/dialogue_texts.h"
#include "support/run_ending.h"
#include "support/study_examples.h"
#include "support/study_harness.h"

namespace rangestudy {
namespace {

using testing::firstWorkedExample;
using testing::ScreenLines;
using testing::screenLines;
using testing::screenOf;

// Compares the entered values and the band allowance. The band name is left out because merely
// showing the menu can set it, and so are computed results such as the range. Exact comparison is
// right here, since the tests copy these values or set them to constants.
bool sameEnteredValues(const StudyParameters& a, const StudyParameters& b) {
  return a.bandNumber == b.bandNumber && a.bandFactorDb == b.bandFactorDb &&
         a.txPowerWatts == b.txPowerWatts && a.txAntennaGainDb == b.txAntennaGainDb &&
         a.rxAntennaGainDb == b.rxAntennaGainDb && a.txLineLossDb == b.txLineLossDb &&
         a.rxLineLossDb == b.rxLineLossDb && a.noiseDegradationDb == b.noiseDegradationDb &&
         a.sinadSensitivityUv == b.sinadSensitivityUv &&
         a.txAntennaHeightFt == b.txAntennaHeightFt && a.rxAntennaHeightFt == b.rxAntennaHeightFt &&
         a.frequencyMhz == b.frequencyMhz && a.txSiteElevationFt == b.txSiteElevationFt &&
         a.terrainElevationFt == b.terrainElevationFt;
}

const std::string choicePrompt = std::string(testing::choicePrompt) + "? ";

// The menu screen of the worked example, up to the choice with its answer.
ScreenLines menuScreen(const std::string& choice) {
  // The display forms of entries 2 to 13 without their outer spaces, which the loop below puts
  // back. Label 0 belongs to the band, so labels run one ahead of values and units: values[0] =
  // "100" goes with menuLabels[1].
  const std::array<std::string_view, 12> values = {
      "100", "6", "2", "3", "1", "3", ".3499999940395355", "155", "200", "6", "1000", "900"};
  ScreenLines lines = {std::string(testing::menuHeading), "",
                       std::string(testing::menuLabels[0]) + "VHF high-band"};
  for (std::size_t i = 0; i < values.size(); ++i)
    lines.push_back(std::string(testing::menuLabels[i + 1]) + " " + std::string(values[i]) + " " +
                    std::string(testing::menuUnits[i]));
  lines.emplace_back("");
  lines.push_back(choicePrompt + choice);
  return screenOf(lines);
}

// The band list of entry 1 with the band answer, and below it what follows.
ScreenLines bandListScreen(const std::string& answer, const ScreenLines& below = {}) {
  // Each band question starts on a cleared screen with the whole list; the frequency question does
  // not, and its lines are passed in below.
  ScreenLines lines = {std::string(testing::newBandHeading)};
  for (const auto label : testing::bandLabels) lines.emplace_back(label);
  lines.emplace_back("");
  lines.push_back(std::string(testing::newBandPrompt) + "? " + answer);
  lines.insert(lines.end(), below.begin(), below.end());
  return screenOf(lines);
}

class ParameterMenu : public ::testing::Test, protected testing::StudyHarness {
 protected:
  // Runs the menu with the given answers; the error of a failed run, if any.
  std::optional<RunEnded> change(const std::vector<std::string>& answers) {
    // All answers are typed ahead, so a question the test did not foresee runs out of input and
    // shows up as an ended run.
    for (const std::string& answer : answers) terminal.type(answer + "\r");
    return testing::endingOf([&] { changeParameter(parameters, dialogue, services); });
  }

  StudyParameters parameters = firstWorkedExample();
  // Kept, like the parameters, from one change() to the next within a test, so that a second call
  // acts as a later visit of the menu.
  DialogueState dialogue;
};

TEST_F(ParameterMenu, ChoiceThatMatchesNothingChangesNothing) {
  for (const char* choice : {"14", "2.5", "0", "-1", "", "power"}) {
    // The terminal gathers a screen for each answer; clearing them leaves only those of this
    // choice to compare.
    terminal.screens.clear();
    const std::uint64_t clearsBefore = console.screen().clearCount();
    // No question follows: with no key left, one would end the input.
    ASSERT_EQ(change({choice}), std::nullopt) << choice;
    EXPECT_EQ(terminal.screens, std::vector<ScreenLines>{menuScreen(choice)}) << choice;
    EXPECT_TRUE(sameEnteredValues(parameters, firstWorkedExample())) << choice;
    // The menu's own clear, then thirteen in a row after the choice.
    EXPECT_EQ(console.screen().clearCount() - clearsBefore, 14u) << choice;
    // The menu leaves an empty screen behind even when nothing was changed.
    EXPECT_EQ(screenLines(console.screen()), screenOf({}));
  }
}

TEST_F(ParameterMenu, EveryEntryReplacesItsOwnField) {
  struct Case {
    int entry;
    // A pointer to member lets one loop check every numeric entry: it names the single field that
    // the entry may change.
    float StudyParameters::*field;
  };
  const Case cases[] = {
      {2, &StudyParameters::txPowerWatts},       {3, &StudyParameters::txAntennaGainDb},
      {4, &StudyParameters::txLineLossDb},       {5, &StudyParameters::rxAntennaGainDb},
      {6, &StudyParameters::rxLineLossDb},       {7, &StudyParameters::noiseDegradationDb},
      {8, &StudyParameters::sinadSensitivityUv}, {9, &StudyParameters::frequencyMhz},
      {10, &StudyParameters::txAntennaHeightFt}, {11, &StudyParameters::rxAntennaHeightFt},
      {12, &StudyParameters::txSiteElevationFt}, {13, &StudyParameters::terrainElevationFt},
  };
  for (const Case& c : cases) {
    // Starts again from the example, or the 7 stored by the entry before would count as a change.
    parameters = firstWorkedExample();
    terminal.screens.clear();
    ASSERT_EQ(change({std::to_string(c.entry), "7"}), std::nullopt) << c.entry;
    ASSERT_EQ(terminal.screens.size(), 2u) << c.entry;
    // Entry 1, the band, has no such screen, so entry 2 uses the texts at index 0 and entry 13
    // those at index 11.
    const auto screen = static_cast<std::size_t>(c.entry - 2);
    EXPECT_EQ(terminal.screens[1],
              screenOf({std::string(testing::typicalCurrentValueLines[screen]), "",
                        std::string(testing::newValuePrompts[screen]) + "? 7"}));
    StudyParameters expected = firstWorkedExample();
    // Only the entry's own field is set to 7 in the expected values, so a 7 stored in a wrong
    // field fails the comparison as well.
    expected.*c.field = 7;
    EXPECT_TRUE(sameEnteredValues(parameters, expected)) << c.entry;
    EXPECT_EQ(screenLines(console.screen()), screenOf({}));
  }
}

TEST_F(ParameterMenu, ChoiceTypedAsTwoPointZeroAsksForThePower) {
  // The choice is compared as a number, not as text, so "2.0" selects entry 2.
  ASSERT_EQ(change({"2.0", "50"}), std::nullopt);
  EXPECT_EQ(terminal.screens.front(), menuScreen("2.0"));
  EXPECT_EQ(parameters.txPowerWatts, 50.0f);
}

TEST_F(ParameterMenu, BandIsAskedAgainUntilAcceptedThenTheFrequency) {
  const std::uint64_t clearsBefore = console.screen().clearCount();
  // Bands 0 and 5 are refused and the list is shown again; 3 is accepted, and the frequency
  // question follows below the same list.
  ASSERT_EQ(change({"1", "0", "5", "3", "450"}), std::nullopt);
  const std::vector<ScreenLines> expected = {
      menuScreen("1"),
      bandListScreen("0"),
      bandListScreen("5"),
      bandListScreen("3"),
      bandListScreen("3", {"", "", "What is new frequency in MHz ? 450"}),
  };
  EXPECT_EQ(terminal.screens, expected);
  EXPECT_EQ(parameters.bandNumber, 3.0f);
  EXPECT_EQ(parameters.bandFactorDb, 17.0f);
  EXPECT_EQ(parameters.frequencyMhz, 450.0f);
  // The band name follows only at the next visit of the menu.
  EXPECT_EQ(parameters.bandName, "VHF high-band");
  // Menu, three band lists, twelve tests, the last clear.
  EXPECT_EQ(console.screen().clearCount() - clearsBefore, 1u + 3u + 12u + 1u);
  EXPECT_EQ(screenLines(console.screen()), screenOf({}));

  terminal.screens.clear();
  // Choice 14 matches no entry; it serves only to show the menu once more, where the name now
  // follows band 3.
  ASSERT_EQ(change({"14"}), std::nullopt);
  EXPECT_EQ(terminal.screens.front()[2],
            " 1] Frequency range: ---------------------------------- UHF (450 MHz)");
}

TEST_F(ParameterMenu, FractionalBandKeepsAllowanceAndName) {
  // 2.5 is accepted as a band but matches no whole band, so the allowance of 14 stays as it was.
  ASSERT_EQ(change({"1", "2.5", "160"}), std::nullopt);
  EXPECT_EQ(parameters.bandNumber, 2.5f);
  EXPECT_EQ(parameters.bandFactorDb, 14.0f);
  EXPECT_EQ(parameters.frequencyMhz, 160.0f);
  terminal.screens.clear();
  ASSERT_EQ(change({"14"}), std::nullopt);
  // The name was set on the first visit, when the band was still 2, and the visit with 2.5 does
  // not replace it.
  EXPECT_EQ(parameters.bandName, "VHF high-band");
}

TEST_F(ParameterMenu, FractionalBandFromTheStartShowsNoBandName) {
  // Here the first visit already has band 2.5, so no name has been set before and the line ends
  // after its label.
  parameters.bandNumber = 2.5f;
  ASSERT_EQ(change({"14"}), std::nullopt);
  EXPECT_EQ(terminal.screens.front()[2], " 1] Frequency range: ----------------------------------");
}

TEST_F(ParameterMenu, UnitThatDoesNotFitMovesTheRestDown) {
  // The label takes 56 columns, the number with its spaces 19 and the unit 6. That makes 81, one
  // too many, so the unit moves as a whole to the next line.
  parameters.txPowerWatts = 12.3f;
  ASSERT_EQ(change({"14"}), std::nullopt);
  const ScreenLines& screen = terminal.screens.front();
  EXPECT_EQ(screen[3],
            " 2] Transmitter power: --------------------------------  12.30000019073486");
  EXPECT_EQ(screen[4], " watts");
  EXPECT_EQ(screen[5], " 3] Gain of transmitter antenna: ----------------------  6  dB");
  // One row lower than usual: entry 13 stands on row 14 when every line fits.
  EXPECT_EQ(screen[15], "13] Average elevation (asl): --------------------------  900  ft.");
  EXPECT_EQ(screen[16], "");
  EXPECT_EQ(screen[17], choicePrompt + "14");
}

TEST_F(ParameterMenu, LineEndingInColumn80LeavesAnEmptyLine) {
  parameters.txPowerWatts = 8.06796932220459f;  // 56 + 18 + 6: exactly 80 columns
  parameters.txLineLossDb = 0.05f;              // 56 + 24: the unit on the next line
  parameters.rxLineLossDb = 1234567.75f;        // 56 + 12 + 3: fits
  ASSERT_EQ(change({"14"}), std::nullopt);
  const ScreenLines& screen = terminal.screens.front();
  EXPECT_EQ(screen[3],
            " 2] Transmitter power: --------------------------------  8.06796932220459  watts");
  // The full line has already moved the cursor to the next row, and the line's own end then moves
  // it once more, leaving this row empty.
  EXPECT_EQ(screen[4], "");
  EXPECT_EQ(screen[5], " 3] Gain of transmitter antenna: ----------------------  6  dB");
  EXPECT_EQ(screen[6],
            " 4] Loss of transmitter antenna line: -----------------  5.000000074505806E-002");
  EXPECT_EQ(screen[7], " dB");
  EXPECT_EQ(screen[8], " 5] Gain of receiver antenna: -------------------------  3  dB");
  EXPECT_EQ(screen[9], " 6] Loss of receiver antenna line: --------------------  1234567.75  dB");
  // Two rows lower than usual, one for the empty line and one for the unit of entry 4.
  EXPECT_EQ(screen[16], "13] Average elevation (asl): --------------------------  900  ft.");
  EXPECT_EQ(screen[17], "");
  EXPECT_EQ(screen[18], choicePrompt + "14");
}

// 1E39 is more than single precision can hold, whose largest value is about 3.4E38. Each case
// gives the number to a different question and expects the overflow error with the place of that
// question's store; for the numeric entries the place is a base plus the entry number, here 8.
TEST_F(ParameterMenu, NumberBeyondTheSingleRangeEndsTheRunAfterItsAnswer) {
  struct Case {
    std::vector<std::string> answers;
    int location;
  };
  const Case cases[] = {
      {{"1E39"}, checkPlace::menuChoiceStore},
      {{"1", "1E39"}, checkPlace::menuBandAnswerStore},
      {{"1", "4", "1E39"}, checkPlace::menuFrequencyStore},
      {{"8", "1E39"}, checkPlace::menuNewValueStoreBase + 8},
  };
  for (const Case& c : cases) {
    // Every case gets its own harness, because a run that has ended leaves its error on the
    // screen.
    testing::StudyHarness caseRun;
    StudyParameters caseParameters = firstWorkedExample();
    for (const std::string& answer : c.answers) caseRun.terminal.type(answer + "\r");
    EXPECT_TRUE(
        testing::endsTheRun([&] { changeParameter(caseParameters, dialogue, caseRun.services); },
                            overflowError, c.location));
    // The error line stands right below the answer, before any clear.
    const ScreenLines screen = screenLines(caseRun.console.screen());
    // The last screen gathered while the answer was given shows where it stood; the error has to
    // appear on the console relative to that row.
    const ScreenLines& answered = caseRun.terminal.screens.back();
    int answerRow = 0;
    while (answerRow < screenRows && !answered[answerRow].ends_with("? 1E39")) ++answerRow;
    // Guards the row accesses below, also when the search has found no answer and stopped at
    // screenRows.
    ASSERT_LT(answerRow + 2, screenRows);
    EXPECT_EQ(screen[answerRow], answered[answerRow]);
    EXPECT_EQ(screen[answerRow + 1], "");
    // Only the start of the error line is compared.
    EXPECT_EQ(screen[answerRow + 2].substr(0, 8), "Error 6 ");
  }
}

}  // namespace
}  // namespace rangestudy

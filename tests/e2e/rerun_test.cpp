// Reruns through the change menu: entry 1 (band and frequency), a numeric entry, and a
// choice that matches no entry, with the menu, band list, value and result screens.
#include <gtest/gtest.h>

#include <array>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::testing {
namespace {

// The menu screen: the band name for entry 1, the display forms of entries 2 to 13.
std::vector<std::string> menuScreen(std::string_view bandName,
                                    const std::array<std::string_view, 12>& values) {
  std::vector<std::string> rows = {std::string(menuHeading), ""};
  rows.push_back(std::string(menuLabels[0]) + std::string(bandName));
  for (std::size_t i = 0; i < values.size(); ++i)
    rows.push_back(std::string(menuLabels[i + 1]) + std::string(values[i]) +
                   std::string(menuUnits[i]));
  rows.emplace_back("");
  rows.push_back(std::string(choicePrompt) + "?");
  return rows;
}

// The band list of entry 1, with the band answer and, once accepted, the frequency prompt.
std::vector<std::string> newBandScreen(std::string_view band, bool frequencyAsked) {
  std::vector<std::string> rows = {std::string(newBandHeading)};
  for (const auto label : bandLabels) rows.emplace_back(label);
  rows.emplace_back("");
  rows.push_back(std::string(newBandPrompt) + "? " + std::string(band));
  if (frequencyAsked) {
    rows.insert(rows.end(), {"", "", std::string(newFrequencyPrompt) + "?"});
  }
  return rows;
}

// The result screen after a change, for a 19-character number.
std::vector<std::string> rerunResultScreen(std::string_view range) {
  return {std::string(rerunResultLead) + std::string(range), " miles.", "", "",
          std::string(hardCopyPrompt) + "?"};
}

// Answers "y" to the rerun question and waits for the menu.
::testing::AssertionResult openMenu(PtySession& session) {
  if (auto shown = showsPrompt(session, 0, rerunPrompt); !shown) return shown;
  answer(session, "y");
  return showsPrompt(session, 16, choicePrompt);
}

TEST(Rerun, ChangesTheBandThenThePowerThenNothingAndPrintsTheChangedStudy) {
  emptyPrinter();
  PtySession session(programUnderTest, {24, 80});
  ASSERT_TRUE(enterStudy(session, "2", "n", "", typicalAnswers));
  ASSERT_TRUE(showsPrompt(session, 7, hardCopyPrompt));
  answer(session, "n");

  // Entry 1: band 3 after a rejected 0, then 450 MHz.
  ASSERT_TRUE(openMenu(session));
  EXPECT_TRUE(
      screenIs(session.screen(), menuScreen("VHF high-band", {" 100 ", " 6 ", " 2 ", " 3 ", " 1 ",
                                                              " 3 ", " .3499999940395355 ", " 155 ",
                                                              " 200 ", " 6 ", " 1000 ", " 900 "})));
  answer(session, "1");
  ASSERT_TRUE(showsPrompt(session, 6, newBandPrompt));
  EXPECT_TRUE(screenIs(session.screen(), newBandScreen("", false)));
  // A rejected band shows the band list anew; the 3 typed ahead lands in its prompt.
  session.type("0\r3");
  ASSERT_TRUE(showsPrompt(session, 6, newBandPrompt, "3"));
  EXPECT_TRUE(screenIs(session.screen(), newBandScreen("3", false)));
  session.type("\r");
  ASSERT_TRUE(showsPrompt(session, 9, newFrequencyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), newBandScreen("3", true)));
  answer(session, "450");
  ASSERT_TRUE(showsPrompt(session, 4, hardCopyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), rerunResultScreen(" 15.10000038146973")));
  answer(session, "n");

  // Entry 2: the power, on its value screen.
  ASSERT_TRUE(openMenu(session));
  EXPECT_TRUE(
      screenIs(session.screen(), menuScreen("UHF (450 MHz)", {" 100 ", " 6 ", " 2 ", " 3 ", " 1 ",
                                                              " 3 ", " .3499999940395355 ", " 450 ",
                                                              " 200 ", " 6 ", " 1000 ", " 900 "})));
  answer(session, "2");
  ASSERT_TRUE(showsPrompt(session, 2, newPowerPrompt));
  EXPECT_TRUE(
      screenIs(session.screen(), {"Base tx power is:  100  watts", "", promptRow(newPowerPrompt)}));
  answer(session, "50");
  ASSERT_TRUE(showsPrompt(session, 4, hardCopyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), rerunResultScreen(" 12.69999980926514")));
  answer(session, "y");

  // A choice that matches no entry changes nothing and shows the same range again.
  ASSERT_TRUE(openMenu(session));
  EXPECT_TRUE(screenIs(
      session.screen(),
      menuScreen("UHF (450 MHz)", {" 50 ", " 6 ", " 2 ", " 3 ", " 1 ", " 3 ", " .3499999940395355 ",
                                   " 450 ", " 200 ", " 6 ", " 1000 ", " 900 "})));
  answer(session, "14");
  ASSERT_TRUE(showsPrompt(session, 4, hardCopyPrompt));
  EXPECT_TRUE(screenIs(session.screen(), rerunResultScreen(" 12.69999980926514")));
  answer(session, "n");
  ASSERT_TRUE(showsPrompt(session, 0, rerunPrompt));
  answer(session, "n");

  EXPECT_EQ(session.waitExit(), ProcessEnd::exitedWith(0));
  EXPECT_TRUE(screenIs(session.screen(), {std::string(rerunPrompt) + "? n"}));
  EXPECT_TRUE(terminalGivenBack(session));
  // The typical report with the changed band, power and frequency, and the new range.
  ReportValueLines valueLines = typicalValueLines;
  valueLines[0] = "Transmitter power output: 50  watts\r\n";
  valueLines[7] = "Operating frequency: 450  MHz\r\n";
  EXPECT_EQ(printedBytes(),
            reportFromHeading("Frequency range is UHF (450 MHz).\r\n", valueLines,
                              "Computed range for 90% probability of communication is: "
                              "12.69999980926514  miles\r\n\r\n"));
}

}  // namespace
}  // namespace rangestudy::testing

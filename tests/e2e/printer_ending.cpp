/*
 * Works out what a run ended by a printer error must leave behind and checks it against a live
 * terminal session. A test first brings the session to the hard-copy answer, then passes the error
 * number and the place in the program to the ending check, which builds the expected screen from
 * them. The place can come from a byte position in the report, through a table with one entry per
 * report line.
 */
#include "printer_ending.h"

#include <algorithm>
#include <array>

#include "study/check_places.h"
#include "study_screens.h"

namespace rangestudy::testing {

namespace {

// The check place of each line of the typical report: the print calls of that line.
constexpr std::array<int, 19> reportLinePlaces = {checkPlace::reportHeading,
                                                  checkPlace::reportHeading,
                                                  checkPlace::reportHeading,
                                                  checkPlace::reportBandSentence,
                                                  checkPlace::reportValueLineBase + 1,
                                                  checkPlace::reportValueLineBase + 2,
                                                  checkPlace::reportValueLineBase + 3,
                                                  checkPlace::reportValueLineBase + 4,
                                                  checkPlace::reportValueLineBase + 5,
                                                  checkPlace::reportValueLineBase + 6,
                                                  checkPlace::reportValueLineBase + 7,
                                                  checkPlace::reportValueLineBase + 8,
                                                  checkPlace::reportValueLineBase + 9,
                                                  checkPlace::reportValueLineBase + 10,
                                                  checkPlace::reportValueLineBase + 11,
                                                  checkPlace::reportValueLineBase + 12,
                                                  checkPlace::reportRangeLine,
                                                  checkPlace::reportRangeLine,
                                                  checkPlace::reportRangeLine};

}  // namespace

// Counts the line feeds before byte n to get a zero-based line index, so a line feed still belongs
// to the line it ends. Byte 1 has nothing before it and gives index 0, the heading. n must be at
// least 1: for 0, n - 1 wraps round and the whole report is counted. An index past the table
// throws.
int placeOfByte(std::size_t n) {
  const auto before = typicalReport.substr(0, n - 1);
  return reportLinePlaces.at(
      static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')));
}

std::string errorLine(int errorNumber, int place) {
  return "Error " + std::to_string(errorNumber) + "  at pgm-ctr: " + std::to_string(place);
}

std::vector<std::string> screenAfterPrinterError(int errorNumber, int place) {
  std::vector<std::string> rows = typicalFirstResultScreen;
  // The last row of the first result screen is overwritten, not added to, so it must be the
  // hard-copy prompt.
  rows.back() = std::string(hardCopyPrompt) + "? y";
  rows.emplace_back("");
  rows.push_back(errorLine(errorNumber, place));
  return rows;
}

::testing::AssertionResult askForTheReport(PtySession& session) {
  auto reached = enterStudy(session, "2", "n", "", typicalAnswers);
  if (reached) reached = showsPrompt(session, 7, hardCopyPrompt);
  if (reached) answer(session, "y");
  return reached;
}

void expectPrinterErrorEnding(PtySession& session, int errorNumber, int place,
                              std::string_view reason, std::chrono::milliseconds timeout) {
  // Waiting comes first because it also reads the output still pending, so the screen checked
  // below is final. The expected exit status is the error number itself.
  EXPECT_EQ(session.waitExit(timeout), ProcessEnd::exitedWith(errorNumber));
  std::vector<std::string> expected = screenAfterPrinterError(errorNumber, place);
  const std::string said = "rangestudy: " + std::string(reason);
  // A reason line of 100 characters becomes rows of 80 and 20.
  for (std::size_t at = 0; at < said.size(); at += 80) expected.push_back(said.substr(at, 80));
  EXPECT_TRUE(screenIs(session.screen(), expected));
  EXPECT_TRUE(cursorWaitsAt(session, static_cast<int>(expected.size()), 0));
  EXPECT_TRUE(terminalGivenBack(session));
}

}  // namespace rangestudy::testing

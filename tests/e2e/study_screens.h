// The dialogue of a range study as the end-to-end tests see it: checks of whole screens,
// prompts, typed answers and the end of a run, and the printer file. The texts come from
// the tests' expectations (support/dialogue_texts.h), the typical answers and report from
// the shared study examples.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "support/dialogue_texts.h"
#include "support/study_examples.h"

namespace rangestudy::testing {

// The program copy whose printer is a file, and the program as it is installed.
inline const std::string programUnderTest = RANGESTUDY_E2E_PROGRAM;
inline const std::string installedProgram = RANGESTUDY_INSTALLED_PROGRAM;

// The printer file, shared by every run of the program copy: emptied before a run, read
// after it. Only the tests that ctest runs one at a time may touch it (the suites listed
// in tests/e2e/CMakeLists.txt); in any other test these fail the test.
void emptyPrinter();
// Takes the printer file away: the printer is then not there at all.
void removePrinter();
std::string printedBytes();

// A terminal size, rows by columns; the standard terminal is 24 x 80.
struct TerminalSize {
  int rows;
  int columns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};
inline constexpr TerminalSize standardTerminal{24, 80};
inline constexpr TerminalSize smallTerminal{20, 60};   // fewer rows and columns
inline constexpr TerminalSize tallTerminal{25, 80};    // one row more
inline constexpr TerminalSize largeTerminal{30, 100};  // more rows and columns
// "100x30": columns by rows, as a test name and in messages.
std::string sizeName(TerminalSize size);
void PrintTo(const TerminalSize& size, std::ostream* out);
// The session options for a terminal of that size.
PtyOptions onTerminal(TerminalSize size);

// A prompt row as the screen shows it: the prompt, "? " and the typed text, trailing
// blanks removed.
std::string promptRow(std::string_view prompt, std::string_view typed = "");

// The band list screen of the initial questions, with the typed band answer.
std::vector<std::string> bandListScreen(std::string_view typed = "");

// The rows of the screen, trailing blanks removed.
std::vector<std::string> screenRows(const VtermScreen& screen);
// A line as an 80-column screen shows it: wrapped after 80 columns, trailing blanks of
// each row removed; an empty line is one empty row.
std::vector<std::string> wrapped(std::string_view line);
// The rows as a terminal of the given size shows them: cut to its width and height, as
// many rows as it has, trailing blanks removed.
std::vector<std::string> clipped(std::vector<std::string> rows, TerminalSize size);
// The screen with row numbers, for failure messages.
std::string describeScreen(const VtermScreen& screen);

// The whole screen reads the expected rows (trailing blanks removed); every row after
// them is empty.
::testing::AssertionResult screenIs(const VtermScreen& screen,
                                    const std::vector<std::string>& expectedRows);

// Waits until the prompt, its "? " and the typed text stand at the start of the row and
// the visible cursor waits right after them (no wrap).
::testing::AssertionResult showsPrompt(PtySession& session, int row, std::string_view prompt,
                                       std::string_view typed = "");

// Waits until the screen shows the rows above, then the prompt with its "? " and the typed
// text wrapped after 80 columns, clipped to the terminal's size, and nothing below; on a
// terminal of at least 24 x 80, the visible cursor right after the typed text.
::testing::AssertionResult showsTypedAnswer(PtySession& session,
                                            const std::vector<std::string>& rowsAbove,
                                            std::string_view prompt, std::string_view typed);

// Waits until the cursor stands, visible, at the given place.
::testing::AssertionResult cursorWaitsAt(PtySession& session, int row, int column);

// Types the text followed by Enter.
void answer(PtySession& session, std::string_view text);

// Goes through the gate and types "2" at the band question, without Enter.
::testing::AssertionResult reachBandAnswer(PtySession& session);

// Goes through the gate, band 2 and a yes to the name question, and waits for the study
// name prompt.
::testing::AssertionResult reachStudyNamePrompt(PtySession& session);

// Goes through the gate, the band, the name question and the twelve numeric questions,
// waiting for each prompt in turn; stops at the first prompt that does not come.
::testing::AssertionResult enterStudy(PtySession& session, std::string_view band,
                                      std::string_view nameAnswer, std::string_view studyName,
                                      const std::vector<std::string>& numericAnswers);

// Answers the typical study's numeric questions from the given one (0-based) on, each
// after its prompt, then waits for the hard-copy question under the typical first result.
::testing::AssertionResult finishTypicalStudy(PtySession& session, std::size_t fromQuestion);

// After the end of a run: the terminal mode as before the start, the cursor shown,
// autowrap back on, the scroll region back to the whole screen, and no switch to the
// alternate screen ever made.
::testing::AssertionResult terminalGivenBack(const PtySession& session);

// The typical study as a script for a pipe: gate, band, name, the twelve answers, then the
// given answer to the hard-copy question and "n" to the rerun question.
std::string typicalScript(std::string_view hardCopy);

}  // namespace rangestudy::testing

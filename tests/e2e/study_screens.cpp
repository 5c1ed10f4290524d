/*
 * Turns what the program shows on its emulated terminal into test results, and drives the dialogue
 * by typing answers. The waiting checks hand a condition to session.waitFor and build a failure
 * message from the screen; screenIs and screenRows read the screen just once, so a test waits for
 * a prompt before it uses them. The multi-step helpers alternate showsPrompt and answer, so that a
 * reply is typed after its prompt is up, and pass on the first failure. Rows and columns count
 * from 0 in arguments and from 1 in messages. The printer helpers go through one guard, which
 * fails the test when others run beside it.
 */
#include "study_screens.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/screen_snapshot.h"

namespace rangestudy::testing {

namespace {

// ctest sets this for the tests it runs beside each other; the printer tests take turns.
bool runsBesideOthers() { return std::getenv("RANGESTUDY_E2E_BESIDE_OTHERS") != nullptr; }

// False, and the test failed, when the test may not touch the shared printer file.
bool printerFileIsOurs() {
  if (!runsBesideOthers()) return true;
  // ADD_FAILURE marks the test failed but does not leave it, so the callers need the false to skip
  // the file.
  ADD_FAILURE() << "this test touches the printer file but runs beside other tests: add its "
                   "suite to RANGESTUDY_E2E_PRINTER_SUITES in tests/e2e/CMakeLists.txt";
  return false;
}

}  // namespace

void emptyPrinter() {
  // The temporary stream truncates the file, or creates it if there is none, and closes it at
  // once.
  if (printerFileIsOurs())
    std::ofstream(RANGESTUDY_E2E_PRINTER, std::ios::trunc | std::ios::binary);
}

void removePrinter() {
  if (printerFileIsOurs()) std::remove(RANGESTUDY_E2E_PRINTER);
}

std::string printedBytes() {
  if (!printerFileIsOurs()) return {};
  std::ifstream in(RANGESTUDY_E2E_PRINTER, std::ios::binary);
  // A file that cannot be opened reads as empty, so a removed printer and an unused one give the
  // same result here.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sizeName(TerminalSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

void PrintTo(const TerminalSize& size, std::ostream* out) { *out << sizeName(size); }

PtyOptions onTerminal(TerminalSize size) { return {size.rows, size.columns}; }

std::string promptRow(std::string_view prompt, std::string_view typed) {
  return withoutTrailingBlanks(std::string(prompt) + "? " + std::string(typed));
}

// With nothing typed the last row keeps the blank after "?"; screenIs strips it before comparing.
std::vector<std::string> bandListScreen(std::string_view typed) {
  return {std::string(bandHeading),
          "",
          std::string(bandLabels[0]),
          std::string(bandLabels[1]),
          std::string(bandLabels[2]),
          std::string(bandLabels[3]),
          "",
          std::string(bandPrompt) + "? " + std::string(typed)};
}

std::vector<std::string> screenRows(const VtermScreen& screen) {
  std::vector<std::string> rows;
  for (int r = 0; r < screen.rows(); ++r) rows.push_back(withoutTrailingBlanks(screen.row(r)));
  return rows;
}

std::vector<std::string> wrapped(std::string_view line) {
  std::vector<std::string> rows;
  // The start == 0 test gives an empty line its one row. A line of 80 characters makes one row, 81
  // make two.
  for (std::size_t start = 0; start == 0 || start < line.size(); start += 80)
    rows.push_back(withoutTrailingBlanks(std::string(line.substr(start, 80))));
  return rows;
}

std::vector<std::string> clipped(std::vector<std::string> rows, TerminalSize size) {
  // Works both ways: 24 rows on a 20-row terminal lose the last four, on a 30-row one they gain
  // six empty rows.
  rows.resize(static_cast<std::size_t>(size.rows));
  for (auto& row : rows)
    row = withoutTrailingBlanks(row.substr(0, static_cast<std::size_t>(size.columns)));
  return rows;
}

std::string describeScreen(const VtermScreen& screen) {
  std::ostringstream out;
  out << "screen " << screen.rows() << "x" << screen.columns() << ", cursor at row "
      << screen.cursorRow() + 1 << " column " << screen.cursorColumn() + 1
      << (screen.cursorVisible() ? " (visible)" : " (hidden)") << ":\n";
  for (int r = 0; r < screen.rows(); ++r) {
    out << (r < 9 ? " " : "") << r + 1 << "|" << screen.row(r) << "|\n";
  }
  return out.str();
}

::testing::AssertionResult screenIs(const VtermScreen& screen,
                                    const std::vector<std::string>& expectedRows) {
  const std::vector<std::string> rows = screenRows(screen);
  std::ostringstream differences;
  for (std::size_t r = 0; r < rows.size() || r < expectedRows.size(); ++r) {
    const std::string expected =
        r < expectedRows.size() ? withoutTrailingBlanks(expectedRows[r]) : "";
    const std::string actual = r < rows.size() ? rows[r] : "<no such row>";
    if (expected != actual)
      differences << "row " << r + 1 << ": expected \"" << expected << "\"\n        is \"" << actual
                  << "\"\n";
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences.str() << describeScreen(screen);
}

::testing::AssertionResult showsPrompt(PtySession& session, int row, std::string_view prompt,
                                       std::string_view typed) {
  const std::string shown = std::string(prompt) + "? " + std::string(typed);
  // Taken before the trailing blanks go, since the cursor waits after the blank that follows "?":
  // a 23-character prompt with nothing typed puts it in column 25.
  const int column = static_cast<int>(shown.size());
  const std::string text = withoutTrailingBlanks(shown);
  const bool ok = session.waitFor([&](const VtermScreen& s) {
    // The row is checked against the height first, as a smaller terminal may not have it.
    return row < s.rows() && withoutTrailingBlanks(s.row(row)) == text && s.cursorRow() == row &&
           s.cursorColumn() == column && s.cursorVisible();
  });
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected \"" << shown << "\" on row " << row + 1
         << " with the visible cursor in column " << column + 1 << "\n"
         << describeScreen(session.screen());
}

::testing::AssertionResult showsTypedAnswer(PtySession& session,
                                            const std::vector<std::string>& rowsAbove,
                                            std::string_view prompt, std::string_view typed) {
  const std::string line = std::string(prompt) + "? " + std::string(typed);
  std::vector<std::string> rows = rowsAbove;
  for (auto& row : wrapped(line)) rows.push_back(std::move(row));
  const TerminalSize size{session.screen().rows(), session.screen().columns()};
  const std::vector<std::string> expected = clipped(rows, size);
  // On a smaller terminal the line may be cut off, so the computed cursor place need not exist
  // there and just the text is compared.
  const bool cursorChecked = size.rows >= 24 && size.columns >= 80;
  const int end = static_cast<int>(line.size());
  // With 3 rows above and a line of 85 characters the cursor is at row 4, column 5. A line of
  // exactly 80 puts it at column 0 of the next row, although wrapped gives that line one row.
  const int cursorRow = static_cast<int>(rowsAbove.size()) + end / 80;
  const int cursorColumn = end % 80;
  const bool ok = session.waitFor([&](const VtermScreen& s) {
    return screenRows(s) == expected &&
           (!cursorChecked ||
            (s.cursorVisible() && s.cursorRow() == cursorRow && s.cursorColumn() == cursorColumn));
  });
  if (ok) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "at " << sizeName(size);
  // When the cursor alone is wrong, screenIs succeeds with an empty message, so this place is what
  // explains the failure.
  if (cursorChecked)
    failure << ", the visible cursor expected at row " << cursorRow + 1 << " column "
            << cursorColumn + 1;
  return failure << ":\n" << screenIs(session.screen(), expected).message();
}

::testing::AssertionResult cursorWaitsAt(PtySession& session, int row, int column) {
  const bool ok = session.waitFor([&](const VtermScreen& s) {
    return s.cursorRow() == row && s.cursorColumn() == column && s.cursorVisible();
  });
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected the visible cursor at row " << row + 1 << " column " << column + 1 << "\n"
         << describeScreen(session.screen());
}

// Returns without waiting for the program to react; the next check has to do that.
void answer(PtySession& session, std::string_view text) { session.type(std::string(text) + "\r"); }

::testing::AssertionResult reachBandAnswer(PtySession& session) {
  // Each later step runs only while reached still holds, so the first failure is what comes back
  // and nothing more is typed after it.
  auto reached = showsPrompt(session, 20, gatePrompt);
  if (reached) answer(session, "");
  if (reached) reached = showsPrompt(session, 7, bandPrompt);
  if (reached) session.type("2");
  if (reached) reached = showsPrompt(session, 7, bandPrompt, "2");
  return reached;
}

::testing::AssertionResult reachStudyNamePrompt(PtySession& session) {
  const std::pair<int, std::string_view> steps[] = {
      {20, gatePrompt}, {7, bandPrompt}, {0, namePrompt}};
  // Paired with steps by index: a step added there needs its reply here.
  const std::string_view replies[] = {"", "2", "y"};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    ::testing::AssertionResult shown = showsPrompt(session, steps[i].first, steps[i].second);
    if (!shown) return shown;
    answer(session, replies[i]);
  }
  return showsPrompt(session, 2, studyNamePrompt);
}

::testing::AssertionResult enterStudy(PtySession& session, std::string_view band,
                                      std::string_view nameAnswer, std::string_view studyName,
                                      const std::vector<std::string>& numericAnswers) {
  auto step = [&](int row, std::string_view prompt, std::string_view reply) {
    ::testing::AssertionResult shown = showsPrompt(session, row, prompt);
    if (shown) answer(session, reply);
    return shown;
  };
  if (auto r = step(20, gatePrompt, ""); !r) return r;
  if (auto r = step(7, bandPrompt, band); !r) return r;
  if (auto r = step(0, namePrompt, nameAnswer); !r) return r;
  // Only an exact "y" makes the helper expect the study name prompt; for any other answer
  // studyName is ignored.
  if (nameAnswer == "y") {
    if (auto r = step(2, studyNamePrompt, studyName); !r) return r;
  }
  // Fewer answers than prompts leave the dialogue at the next question, and surplus answers are
  // ignored. What follows the last answer is not awaited.
  for (std::size_t i = 0; i < numericAnswers.size() && i < numericPrompts.size(); ++i) {
    if (auto r = step(0, numericPrompts[i], numericAnswers[i]); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult finishTypicalStudy(PtySession& session, std::size_t fromQuestion) {
  // Starting at typicalAnswers.size() types nothing and goes straight to the hard-copy question.
  for (std::size_t i = fromQuestion; i < typicalAnswers.size(); ++i) {
    if (auto shown = showsPrompt(session, 0, numericPrompts[i]); !shown) return shown;
    answer(session, typicalAnswers[i]);
  }
  // The prompt is awaited first because screenIs does not wait and could meet a half-drawn screen.
  auto shown = showsPrompt(session, 7, hardCopyPrompt);
  if (shown) shown = screenIs(session.screen(), typicalFirstResultScreen);
  return shown;
}

::testing::AssertionResult terminalGivenBack(const PtySession& session) {
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  // Collects every problem, so that one failure reports them all.
  std::ostringstream problems;
  const std::string modes =
      termiosDifference(session.termiosBeforeStart(), session.currentTermios());
  if (!modes.empty()) problems << "terminal mode not restored: " << modes << "\n";
  if (!session.screen().cursorVisible()) problems << "cursor left hidden\n";
  const std::string& out = session.output();
  // The last switch of each kind decides: off at byte 100 and on at 900 passes, another off at 950
  // fails. A run that never turned autowrap off passes as well.
  const auto off = out.rfind("\x1b[?7l");
  const auto on = out.rfind("\x1b[?7h");
  if (off != std::string::npos && (on == std::string::npos || on < off))
    problems << "autowrap left off\n";
  const auto region = out.rfind("\x1b[1;24r");
  const auto wholeScreen = out.rfind("\x1b[r");
  if (region != std::string::npos && (wholeScreen == std::string::npos || wholeScreen < region))
    problems << "scroll region left at rows 1 to 24\n";
  // Searched in the whole output, so a switch that was later undone still counts.
  for (const char* alternate : {"\x1b[?1049h", "\x1b[?1047h", "\x1b[?47h"}) {
    if (out.find(alternate) != std::string::npos) problems << "switched to the alternate screen\n";
  }
  if (problems.str().empty()) return result;
  return ::testing::AssertionFailure() << problems.str();
}

std::string typicalScript(std::string_view hardCopy) {
  // The hard-copy answer is joined straight on, so the study input has to end with its own line
  // feed; "y" adds "y\nn\n".
  return typicalStudyInput() + std::string(hardCopy) + "\nn\n";
}

}  // namespace rangestudy::testing

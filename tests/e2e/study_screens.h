// The dialogue of a range study as the end-to-end tests see it: the program's texts and
// checks of whole screens, prompts and the end of a run. The typical answers and the
// typical report come from the shared study examples.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "support/study_examples.h"

namespace rangestudy::testing {

// The program copy whose printer is a file, and the program as it is installed.
inline const std::string programUnderTest = RANGESTUDY_E2E_PROGRAM;
inline const std::string installedProgram = RANGESTUDY_INSTALLED_PROGRAM;

// The printer file: emptied before a run, read after it.
void emptyPrinter();
// Takes the printer file away: the printer is then not there at all.
void removePrinter();
std::string printedBytes();

inline constexpr std::string_view gatePrompt = "Press ENTER to continue";
inline constexpr std::array<std::string_view, 8> startupExplanation = {
    "This program computes the predicted radio range based on the modified",
    "",
    "Egli model described in Varnholt's book: Land Mobile Radio Systems.",
    "",
    "Just enter the data for the variable parameters at the prompts.",
    "",
    "Run with Num-Lock ON and Caps-Lock OFF",
    "",
};

inline constexpr std::string_view bandHeading = "Select one of the following frequency ranges:";
inline constexpr std::array<std::string_view, 4> bandLabels = {
    "1] VHF low-band", "2] VHF high-band", "3] UHF (450 MHz)", "4] 850 MHz"};
inline constexpr std::string_view bandPrompt =
    "Enter the number corresponding to your frequency range selection:";
inline constexpr std::string_view namePrompt =
    "Do you wish to assign a name to this range study [y/n] ";
inline constexpr std::string_view studyNamePrompt = "What is the name of this range study ";

// The twelve numeric questions in the order they are asked.
inline constexpr std::array<std::string_view, 12> numericPrompts = {
    "What is the power output of the transmitter in watts:",
    "What is the gain of the transmitter antenna in dB",
    "What is the gain of the receiver antenna in dB",
    "What is the loss of the transmitter antenna transmission line in dB:",
    "What is the loss of the receiver antenna transmission line in dB:",
    "What is the noise degradation loss in dB--usually 3dB for surburban area",
    "What is the EIA SINAD sensitivity of the receiver in microvolts:",
    "What is the transmitter antenna height above ground in ft.:",
    "What is the receiver antenna height above ground in ft.:",
    "What is the operating frequency in MHz:",
    "What is the transmitter-site elevation above sea level in ft.:",
    "What is the average terrain elevation above sea level in ft.:",
};

inline constexpr std::string_view firstResultLead =
    "The predicted range for 90% probability of communication is: ";
inline constexpr std::string_view rerunResultLead =
    "Computed range for 90% probability of communication is: ";
inline constexpr std::string_view hardCopyPrompt = "Would you like a hard copy [y/n] ";
inline constexpr std::string_view rerunPrompt = "Do you wish to change a parameter and rerun [y/n]";

inline constexpr std::string_view menuHeading = "The current parameters are:";
inline constexpr std::array<std::string_view, 13> menuLabels = {
    " 1] Frequency range: ---------------------------------- ",
    " 2] Transmitter power: -------------------------------- ",
    " 3] Gain of transmitter antenna: ---------------------- ",
    " 4] Loss of transmitter antenna line: ----------------- ",
    " 5] Gain of receiver antenna: ------------------------- ",
    " 6] Loss of receiver antenna line: -------------------- ",
    " 7] Noise degradation loss factor is: ----------------- ",
    " 8] EIA SINAD sensitivity of receiver: ---------------- ",
    " 9] Operating frequency: ------------------------------ ",
    "10] Transmitter antenna height (agl): ----------------- ",
    "11] Receiver antenna height (agl): -------------------- ",
    "12] Transmitter-site elevation (asl): ----------------- ",
    "13] Average elevation (asl): -------------------------- ",
};
inline constexpr std::string_view choicePrompt =
    "Which one of the above parameters do you wish to change (enter number)";
inline constexpr std::string_view currentBandText = "Current frequency range is: ";
inline constexpr std::string_view newBandHeading = "Frequency ranges are: ";
inline constexpr std::string_view newBandPrompt = "What is new range (by number)";
inline constexpr std::string_view newFrequencyPrompt = "What is new frequency in MHz ";

// The first result of the typical study (30.6 miles, a 19-character number) under the
// hard-copy question.
inline const std::vector<std::string> typicalFirstResultScreen = {
    "",
    "",
    "The predicted range for 90% probability of communication is:  30.60000038146973",
    " miles",
    "",
    "",
    "",
    "Would you like a hard copy [y/n] ?",
};

// The band list screen of the initial questions, with the typed band answer.
std::vector<std::string> bandListScreen(std::string_view typed = "");

// The rows of the screen, trailing blanks removed.
std::vector<std::string> screenRows(const VtermScreen& screen);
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

// Waits until the cursor stands, visible, at the given place.
::testing::AssertionResult cursorWaitsAt(PtySession& session, int row, int column);

// Types the text followed by Enter.
void answer(PtySession& session, std::string_view text);

// Goes through the gate, band 2 and a yes to the name question, and waits for the study
// name prompt.
::testing::AssertionResult reachStudyNamePrompt(PtySession& session);

// Goes through the gate, the band, the name question and the twelve numeric questions,
// waiting for each prompt in turn; stops at the first prompt that does not come.
::testing::AssertionResult enterStudy(PtySession& session, std::string_view band,
                                      std::string_view nameAnswer, std::string_view studyName,
                                      const std::vector<std::string>& numericAnswers);

// After the end of a run: the terminal mode as before the start, the cursor shown,
// autowrap back on, the scroll region back to the whole screen, and no switch to the
// alternate screen ever made.
::testing::AssertionResult terminalGivenBack(const PtySession& session);

}  // namespace rangestudy::testing

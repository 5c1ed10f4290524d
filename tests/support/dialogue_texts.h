// The dialogue's texts as the tests expect to see them: prompts without their "? ", the
// fixed lines of the screens, and the first result of the typical study. One file, so a
// text the program changes is changed here once.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rangestudy::testing {

// Expected on row 20, counted from 0, directly under the explanation's rows.
inline constexpr std::string_view gatePrompt = "Press ENTER to continue";
// Entry i is compared with screen row 12 + i, so the eight entries cover rows 12 to 19. The empty
// strings hold the place of blank rows: without one of them, every later line would be compared
// with the wrong row.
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
// Each label stands one index below the number it shows: band 2 is bandLabels[1].
inline constexpr std::array<std::string_view, 4> bandLabels = {
    "1] VHF low-band", "2] VHF high-band", "3] UHF (450 MHz)", "4] 850 MHz"};
inline constexpr std::string_view bandPrompt =
    "Enter the number corresponding to your frequency range selection:";
// The closing blank belongs to the text, so the row reads "[y/n] ?" once the question mark is
// added.
inline constexpr std::string_view namePrompt =
    "Do you wish to assign a name to this range study [y/n] ";
// The typical run does not show this prompt: its "n" to the name question leads straight to the
// first numeric one.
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

// The lead is 61 characters with its closing blank. The typical range adds 19, the 17 of
// 30.60000038146973 and a blank on either side, which fills the 80 columns exactly; that is why "
// miles" stands on the next row in typicalFirstResultScreen. A change of length here moves that
// break.
inline constexpr std::string_view firstResultLead =
    "The predicted range for 90% probability of communication is: ";
// Five characters shorter than the first lead: 56 + 19 = 75 leaves no room for the 7 of " miles.",
// so the unit is again expected on the row below.
inline constexpr std::string_view rerunResultLead =
    "Computed range for 90% probability of communication is: ";
// Expected on row 7 under the first result, but on row 4 under the result of a rerun.
inline constexpr std::string_view hardCopyPrompt = "Would you like a hard copy [y/n] ";
// Unlike the hard-copy question this has no closing blank, so the final screen reads "[y/n]? n".
inline constexpr std::string_view rerunPrompt = "Do you wish to change a parameter and rerun [y/n]";

inline constexpr std::string_view menuHeading = "The current parameters are:";
// Entry n is at index n - 1, and the dashes pad the labels so that the values start in one column.
// The order is not that of numericPrompts: here the transmitter line loss comes before the
// receiver gain, and the frequency before the antenna heights. An index into one array therefore
// must not be used for the other.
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
// The units after the values of menu entries 2 to 13.
inline constexpr std::array<std::string_view, 12> menuUnits = {
    " watts", " dB", " dB", " dB", " dB", " dB", " uv.", " MHz", " ft.", " ft.", " ft.", " ft."};
// Expected on row 16. An answer that matches no entry, such as "0", leaves the study as it was and
// shows the same range again.
inline constexpr std::string_view choicePrompt =
    "Which one of the above parameters do you wish to change (enter number)";
inline constexpr std::string_view currentBandText = "Current frequency range is: ";
inline constexpr std::string_view newBandHeading = "Frequency ranges are: ";
inline constexpr std::string_view newBandPrompt = "What is new range (by number)";
// Not the prompt of menu entry 9, which asks for the "new operating frequency" in newValuePrompts.
inline constexpr std::string_view newFrequencyPrompt = "What is new frequency in MHz ";
inline constexpr std::string_view newPowerPrompt = "What is new power";
// The value screens of menu entries 2 to 13: the current value of the typical study, and
// the prompt for the new one.
inline constexpr std::array<std::string_view, 12> typicalCurrentValueLines = {
    "Base tx power is:  100  watts",
    "Gain of transmitter antenna is:  6  dB",
    "Loss of transmitter antenna line is:  2  dB",
    "Gain of receiver antenna is:  3  dB",
    "Loss of receiver antenna line is:  1  dB",
    "Noise degradation loss factor is:  3  dB",
    "EIA SINAD sensitivity is:  .3499999940395355  uV.",
    "Operating frequency is:  155  MHz",
    "Transmitter antenna height (agl) is:  200  ft.",
    "Receiver antenna height (agl) is  6  ft.",
    "Transmitter-site elevation (asl) is  1000  ft.",
    "Average elevation of surrounding terrain (asl) is:  900  ft.",
};
// Index i belongs to menu entry i + 2, as in menuUnits and typicalCurrentValueLines: index 7 is
// entry 9, the operating frequency. Some prompts close with a blank and some do not, so copy the
// spacing exactly.
inline constexpr std::array<std::string_view, 12> newValuePrompts = {
    newPowerPrompt,
    "What is new gain figure",
    "What is the new loss figure for transmitter antenna line ",
    "What is the new gain figure for the receiver antenna ",
    "What is  new loss figure for receiver antenna line ",
    "What is new noise degradation loss factor ",
    "What is new EIA SINAD sensitivity ",
    "What is new operating frequency ",
    "What is new transmitter antenna height (agl) ",
    "What is new receiver antenna height (agl) ",
    "What is new transmitter-site elevation (asl) ",
    "What is new average terrain (asl) ",
};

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

}  // namespace rangestudy::testing

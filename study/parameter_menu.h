// The change menu: the thirteen changeable parameters with their current values, and
// the dialogue that replaces the chosen one.
#pragma once

#include <array>
#include <string_view>

#include "study/study_parameters.h"
#include "study/study_services.h"

namespace rangestudy {

// One entry of the change menu. Entry 1 shows bandName in its menu line and asks the
// band with newValuePrompt into field (bandNumber), then the frequency; the other
// entries show and replace their field.
struct ParameterMenuEntry {
  int number;
  std::string_view menuLabel;
  std::string_view menuUnit;
  std::string_view currentValueText;
  std::string_view currentValueUnit;
  std::string_view newValuePrompt;
  float StudyParameters::*field;
};

inline constexpr int bandMenuEntry = 1;

inline constexpr std::array<ParameterMenuEntry, 13> parameterMenu{{
    {1, " 1] Frequency range: ---------------------------------- ", "",
     "Current frequency range is: ", "", "What is new range (by number)",
     &StudyParameters::bandNumber},
    {2, " 2] Transmitter power: -------------------------------- ", " watts",
     "Base tx power is: ", " watts", "What is new power", &StudyParameters::txPowerWatts},
    {3, " 3] Gain of transmitter antenna: ---------------------- ", " dB",
     "Gain of transmitter antenna is: ", " dB", "What is new gain figure",
     &StudyParameters::txAntennaGainDb},
    {4, " 4] Loss of transmitter antenna line: ----------------- ", " dB",
     "Loss of transmitter antenna line is: ", " dB",
     "What is the new loss figure for transmitter antenna line ", &StudyParameters::txLineLossDb},
    {5, " 5] Gain of receiver antenna: ------------------------- ", " dB",
     "Gain of receiver antenna is: ", " dB",
     "What is the new gain figure for the receiver antenna ", &StudyParameters::rxAntennaGainDb},
    {6, " 6] Loss of receiver antenna line: -------------------- ", " dB",
     "Loss of receiver antenna line is: ", " dB",
     "What is  new loss figure for receiver antenna line ", &StudyParameters::rxLineLossDb},
    {7, " 7] Noise degradation loss factor is: ----------------- ", " dB",
     "Noise degradation loss factor is: ", " dB", "What is new noise degradation loss factor ",
     &StudyParameters::noiseDegradationDb},
    {8, " 8] EIA SINAD sensitivity of receiver: ---------------- ", " uv.",
     "EIA SINAD sensitivity is: ", " uV.", "What is new EIA SINAD sensitivity ",
     &StudyParameters::sinadSensitivityUv},
    {9, " 9] Operating frequency: ------------------------------ ", " MHz",
     "Operating frequency is: ", " MHz", "What is new operating frequency ",
     &StudyParameters::frequencyMhz},
    {10, "10] Transmitter antenna height (agl): ----------------- ", " ft.",
     "Transmitter antenna height (agl) is: ", " ft.",
     "What is new transmitter antenna height (agl) ", &StudyParameters::txAntennaHeightFt},
    {11, "11] Receiver antenna height (agl): -------------------- ", " ft.",
     "Receiver antenna height (agl) is ", " ft.", "What is new receiver antenna height (agl) ",
     &StudyParameters::rxAntennaHeightFt},
    {12, "12] Transmitter-site elevation (asl): ----------------- ", " ft.",
     "Transmitter-site elevation (asl) is ", " ft.",
     "What is new transmitter-site elevation (asl) ", &StudyParameters::txSiteElevationFt},
    {13, "13] Average elevation (asl): -------------------------- ", " ft.",
     "Average elevation of surrounding terrain (asl) is: ", " ft.",
     "What is new average terrain (asl) ", &StudyParameters::terrainElevationFt},
}};

// Shows the menu, reads the choice and replaces the chosen value (band and frequency
// for entry 1); a choice that matches no entry changes nothing. Returns with the screen
// just cleared.
void changeParameter(StudyParameters& parameters, DialogueState& dialogue, StudyServices& services);

}  // namespace rangestudy

// The printed hard copy of a study: name line, heading, band sentence, the twelve
// value lines and the range line.
#pragma once

#include <array>
#include <string_view>

#include "study/study_parameters.h"
#include "study/study_services.h"

namespace rangestudy {

// One value line of the report: label, the field printed, unit text.
struct ReportValueLine {
  std::string_view label;
  float StudyParameters::*field;
  std::string_view unit;
};

// In the numbering of the change menu (entries 2 to 13).
inline constexpr std::array<ReportValueLine, 12> reportValueLines{{
    {"Transmitter power output:", &StudyParameters::txPowerWatts, " watts"},
    {"Gain of transmitter antenna:", &StudyParameters::txAntennaGainDb, " dB"},
    {"Loss of transmitter antenna line:", &StudyParameters::txLineLossDb, " dB"},
    {"Gain of receiver antenna:", &StudyParameters::rxAntennaGainDb, " dB"},
    {"Loss of receiver antenna line:", &StudyParameters::rxLineLossDb, " dB"},
    {"Noise degradation loss factor:", &StudyParameters::noiseDegradationDb, " dB"},
    {"EIA SINAD sensitivity of receiver:", &StudyParameters::sinadSensitivityUv, " microvolts"},
    {"Operating frequency:", &StudyParameters::frequencyMhz, " MHz"},
    {"Transmitter antenna height above ground:", &StudyParameters::txAntennaHeightFt, " ft."},
    {"Receiver antenna height above ground:", &StudyParameters::rxAntennaHeightFt, " ft."},
    {"Transmitter-site elevation above sea level:", &StudyParameters::txSiteElevationFt, " ft."},
    {"Average elevation (asl) of surrounding terrain:", &StudyParameters::terrainElevationFt,
     " ft."},
}};

// Prints the report of the study as it stands; writes nothing on the screen and sends
// no page feed.
void printReport(const StudyParameters& parameters, const DialogueState& dialogue,
                 StudyServices& services);

}  // namespace rangestudy

// The worked examples of a range study: their entered values, the typed answers of the
// first one (the typical study) and the bytes of its printed report.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "study/study_parameters.h"

namespace rangestudy::testing {

// The first worked example, the typical study, as entered: band 2, 100 W, gains 6 and
// 3 dB, losses 2 and 1 dB, 3 dB of noise, 0.35 uV, antennas at 200 and 6 ft, 155 MHz,
// elevations 1000 and 900 ft.
StudyParameters firstWorkedExample();

// The second worked example as entered: band 4, 35 W, 0.5 microvolts, 851 MHz.
StudyParameters secondWorkedExample();

// The typical study as typed, one answer a line, as examples/typical-study.txt holds it:
// Enter at the gate, band 2, "n" to the name question, the twelve numeric answers.
std::string typicalStudyInput();
// The answers of the typical study in that file, each without its line end.
std::vector<std::string> typicalStudyLines();

// The twelve numeric answers of the typical study, in the order they are asked: 100 W,
// gains 6 and 3 dB, losses 2 and 1 dB, 3 dB of noise, 0.35 uV, 200 and 6 ft, 155 MHz,
// 1000 and 900 ft.
inline const std::vector<std::string> typicalAnswers = [] {
  const std::vector<std::string> lines = typicalStudyLines();
  return std::vector<std::string>(lines.begin() + 3, lines.end());
}();

// The report's heading with the line end before it and the empty line after it.
inline constexpr std::string_view reportHeading =
    "\r\nThe given data for the various parameters are:\r\n\r\n";
// The band sentence of the typical study's report.
inline constexpr std::string_view typicalBandSentence = "Frequency range is VHF high-band.\r\n";

// The twelve value lines of a report, each with its line end.
using ReportValueLines = std::array<std::string_view, 12>;
inline constexpr ReportValueLines typicalValueLines = {
    "Transmitter power output: 100  watts\r\n",
    "Gain of transmitter antenna: 6  dB\r\n",
    "Loss of transmitter antenna line: 2  dB\r\n",
    "Gain of receiver antenna: 3  dB\r\n",
    "Loss of receiver antenna line: 1  dB\r\n",
    "Noise degradation loss factor: 3  dB\r\n",
    "EIA SINAD sensitivity of receiver: .3499999940395355  microvolts\r\n",
    "Operating frequency: 155  MHz\r\n",
    "Transmitter antenna height above ground: 200  ft.\r\n",
    "Receiver antenna height above ground: 6  ft.\r\n",
    "Transmitter-site elevation above sea level: 1000  ft.\r\n",
    "Average elevation (asl) of surrounding terrain: 900  ft.\r\n",
};

// The lead text of the report's range line.
inline constexpr std::string_view reportRangeLead =
    "Computed range for 90% probability of communication is:";
// The range line of the typical study: 55 + 19 + 6 characters fill the line, it ends by
// itself, and the line end adds an empty one.
inline constexpr std::string_view typicalRangeLine =
    "Computed range for 90% probability of communication is: 30.60000038146973  miles\r\n\r\n";

// A report from its heading on: the heading, the band sentence, the value lines, an empty
// line and the range line.
std::string reportFromHeading(std::string_view bandSentence, const ReportValueLines& valueLines,
                              std::string_view rangeLine);

// The printed report of the typical study, answered "n" at the name question.
inline const std::string typicalReport =
    reportFromHeading(typicalBandSentence, typicalValueLines, typicalRangeLine);

}  // namespace rangestudy::testing

/*
 * Supplies the worked examples in two forms, as typed answers read from the example file and as
 * filled-in parameters, and joins the pieces of a printed report. The typed answers and
 * firstWorkedExample describe the same study, so a change to one needs the same change in the
 * other.
 */
#include "support/study_examples.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace rangestudy::testing {

std::string typicalStudyInput() {
  std::ifstream in(RANGESTUDY_TYPICAL_STUDY_FILE, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " RANGESTUDY_TYPICAL_STUDY_FILE);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> typicalStudyLines() {
  std::istringstream in(typicalStudyInput());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // 15 is the gate, the band, the name question and twelve numbers. typicalAnswers skips the first
  // three without a check of its own and relies on this one.
  if (lines.size() != 15)
    throw std::runtime_error(RANGESTUDY_TYPICAL_STUDY_FILE " does not hold 15 answers");
  return lines;
}

StudyParameters firstWorkedExample() {
  StudyParameters p;
  p.bandNumber = 2;
  // The factor is set by hand beside the band number, so a change of band here must change both.
  p.bandFactorDb = 14;
  p.txPowerWatts = 100;
  p.txAntennaGainDb = 6;
  p.rxAntennaGainDb = 3;
  p.txLineLossDb = 2;
  p.rxLineLossDb = 1;
  p.noiseDegradationDb = 3;
  p.sinadSensitivityUv = 0.35f;
  p.txAntennaHeightFt = 200;
  p.rxAntennaHeightFt = 6;
  p.frequencyMhz = 155;
  p.txSiteElevationFt = 1000;
  p.terrainElevationFt = 900;
  return p;
}

StudyParameters secondWorkedExample() {
  StudyParameters p;
  p.bandNumber = 4;
  p.bandFactorDb = 19;
  p.txPowerWatts = 35;
  p.txAntennaGainDb = 10;
  p.rxAntennaGainDb = 3;
  p.txLineLossDb = 2;
  p.rxLineLossDb = 1;
  p.noiseDegradationDb = 3;
  p.sinadSensitivityUv = 0.5f;
  p.txAntennaHeightFt = 300;
  p.rxAntennaHeightFt = 6;
  p.frequencyMhz = 851;
  p.txSiteElevationFt = 800;
  p.terrainElevationFt = 750;
  return p;
}

std::string reportFromHeading(std::string_view bandSentence, const ReportValueLines& valueLines,
                              std::string_view rangeLine) {
  std::string report(reportHeading);
  report += bandSentence;
  for (std::string_view line : valueLines) report += line;
  // The value lines bring their own line ends, so this one makes the empty line before the range.
  report += "\r\n";
  report += rangeLine;
  return report;
}

}  // namespace rangestudy::testing

#include "support/study_examples.h"

namespace rangestudy::testing {

StudyParameters firstWorkedExample() {
  StudyParameters p;
  p.bandNumber = 2;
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
  report += "\r\n";
  report += rangeLine;
  return report;
}

}  // namespace rangestudy::testing

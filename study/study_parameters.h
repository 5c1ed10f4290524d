// The study record and the dialogue answers of one run.
#pragma once

#include <string>

namespace rangestudy {

// Every entered and derived value of the study; every number a single-precision real.
struct StudyParameters {
  float bandNumber = 0;
  float bandFactorDb = 0;
  float txPowerWatts = 0;
  float txPowerDbw = 0;
  float txAntennaGainDb = 0;
  float rxAntennaGainDb = 0;
  float txLineLossDb = 0;
  float rxLineLossDb = 0;
  float noiseDegradationDb = 0;
  float sinadSensitivityUv = 0;
  float sensitivityDbw = 0;
  float txAntennaHeightFt = 0;
  float rxAntennaHeightFt = 0;
  float frequencyMhz = 0;
  float txSiteElevationFt = 0;
  float terrainElevationFt = 0;
  float effectiveTxHeightFt = 0;
  float logRangeMiles = 0;
  float rangeMiles = 0;
  std::string studyName;
  std::string bandName;
};

// The answers to the dialogue's questions.
struct DialogueState {
  std::string continueAnswer;
  std::string nameAnswer;
  std::string hardCopyAnswer;
  std::string rerunAnswer;
  float parameterChoice = 0;
};

}  // namespace rangestudy

// The questionnaire of the first pass: band, optional study name, twelve values.
#pragma once

#include <array>
#include <string_view>

#include "study/check_places.h"
#include "study/range_computation.h"
#include "study/study_parameters.h"
#include "study/study_services.h"

namespace rangestudy {

// One numeric question of the first pass: its prompt, the field that receives the
// answer, the derivation that runs right after the store (or none), and the check
// place of the answer's store.
struct InitialQuestion {
  std::string_view prompt;
  float StudyParameters::*field;
  void (*derivation)(StudyParameters&, RunFailures&);
  int answerStorePlace;
};

inline constexpr std::array<InitialQuestion, 12> initialQuestions{{
    {"What is the power output of the transmitter in watts:", &StudyParameters::txPowerWatts,
     deriveTxPowerDbw, checkPlace::numericAnswerStoreBase + 1},
    {"What is the gain of the transmitter antenna in dB", &StudyParameters::txAntennaGainDb,
     nullptr, checkPlace::numericAnswerStoreBase + 2},
    {"What is the gain of the receiver antenna in dB", &StudyParameters::rxAntennaGainDb, nullptr,
     checkPlace::numericAnswerStoreBase + 3},
    {"What is the loss of the transmitter antenna transmission line in dB:",
     &StudyParameters::txLineLossDb, nullptr, checkPlace::numericAnswerStoreBase + 4},
    {"What is the loss of the receiver antenna transmission line in dB:",
     &StudyParameters::rxLineLossDb, nullptr, checkPlace::numericAnswerStoreBase + 5},
    {"What is the noise degradation loss in dB--usually 3dB for surburban area",
     &StudyParameters::noiseDegradationDb, nullptr, checkPlace::numericAnswerStoreBase + 6},
    {"What is the EIA SINAD sensitivity of the receiver in microvolts:",
     &StudyParameters::sinadSensitivityUv, deriveSensitivityDbw,
     checkPlace::numericAnswerStoreBase + 7},
    {"What is the transmitter antenna height above ground in ft.:",
     &StudyParameters::txAntennaHeightFt, nullptr, checkPlace::numericAnswerStoreBase + 8},
    {"What is the receiver antenna height above ground in ft.:",
     &StudyParameters::rxAntennaHeightFt, nullptr, checkPlace::numericAnswerStoreBase + 9},
    {"What is the operating frequency in MHz:", &StudyParameters::frequencyMhz, nullptr,
     checkPlace::numericAnswerStoreBase + 10},
    {"What is the transmitter-site elevation above sea level in ft.:",
     &StudyParameters::txSiteElevationFt, nullptr, checkPlace::numericAnswerStoreBase + 11},
    {"What is the average terrain elevation above sea level in ft.:",
     &StudyParameters::terrainElevationFt, nullptr, checkPlace::numericAnswerStoreBase + 12},
}};

// Asks the band until it is accepted, the name question (and the name after a yes) and
// the twelve numeric questions, each on a cleared screen; derives the two power levels
// right after their answers; returns with the screen cleared.
void enterInitialData(StudyParameters& parameters, DialogueState& dialogue,
                      StudyServices& services);

// Stores the answer to one initial question at the question's place and runs the
// question's derivation, if it has one; the batch of studies stores its cells the same way.
void storeInitialAnswer(const InitialQuestion& question, double answer,
                        StudyParameters& parameters, RunFailures& failures);

}  // namespace rangestudy

// The questionnaire of the first pass: band, optional study name, twelve values.
#pragma once

#include <array>
#include <string_view>

#include "study/band_question.h"
#include "study/check_places.h"
#include "study/range_computation.h"
#include "study/study_parameters.h"
#include "study/study_services.h"

namespace rangestudy {

// One numeric question of the first pass: its prompt, the field that receives the
// answer, the derivation that runs right after the store (or none), the check place of
// the answer's store, and the name of the batch's column that answers it.
struct InitialQuestion {
  std::string_view prompt;
  float StudyParameters::*field;
  void (*derivation)(StudyParameters&, RunFailures&);
  int answerStorePlace;
  std::string_view batchColumn;
};

// The check places of the band question of the first pass, which the batch's band cell
// shares.
inline constexpr BandCheckPlaces initialBandPlaces{
    .answerStore = checkPlace::bandAnswerStore,
    .acceptanceTest = checkPlace::bandAcceptanceTest,
    .allowanceLookup = checkPlace::bandAllowanceLookup};

inline constexpr auto initialQuestions = std::to_array<InitialQuestion>({
    {"What is the power output of the transmitter in watts:", &StudyParameters::txPowerWatts,
     deriveTxPowerDbw, checkPlace::numericAnswerStoreBase + 1, "tx_power_watts"},
    {"What is the gain of the transmitter antenna in dB", &StudyParameters::txAntennaGainDb,
     nullptr, checkPlace::numericAnswerStoreBase + 2, "tx_antenna_gain_db"},
    {"What is the gain of the receiver antenna in dB", &StudyParameters::rxAntennaGainDb, nullptr,
     checkPlace::numericAnswerStoreBase + 3, "rx_antenna_gain_db"},
    {"What is the loss of the transmitter antenna transmission line in dB:",
     &StudyParameters::txLineLossDb, nullptr, checkPlace::numericAnswerStoreBase + 4,
     "tx_line_loss_db"},
    {"What is the loss of the receiver antenna transmission line in dB:",
     &StudyParameters::rxLineLossDb, nullptr, checkPlace::numericAnswerStoreBase + 5,
     "rx_line_loss_db"},
    {"What is the noise degradation loss in dB--usually 3dB for surburban area",
     &StudyParameters::noiseDegradationDb, nullptr, checkPlace::numericAnswerStoreBase + 6,
     "noise_degradation_db"},
    {"What is the EIA SINAD sensitivity of the receiver in microvolts:",
     &StudyParameters::sinadSensitivityUv, deriveSensitivityDbw,
     checkPlace::numericAnswerStoreBase + 7, "sinad_sensitivity_uv"},
    {"What is the transmitter antenna height above ground in ft.:",
     &StudyParameters::txAntennaHeightFt, nullptr, checkPlace::numericAnswerStoreBase + 8,
     "tx_antenna_height_ft"},
    {"What is the receiver antenna height above ground in ft.:",
     &StudyParameters::rxAntennaHeightFt, nullptr, checkPlace::numericAnswerStoreBase + 9,
     "rx_antenna_height_ft"},
    {"What is the operating frequency in MHz:", &StudyParameters::frequencyMhz, nullptr,
     checkPlace::numericAnswerStoreBase + 10, "frequency_mhz"},
    {"What is the transmitter-site elevation above sea level in ft.:",
     &StudyParameters::txSiteElevationFt, nullptr, checkPlace::numericAnswerStoreBase + 11,
     "tx_site_elevation_ft"},
    {"What is the average terrain elevation above sea level in ft.:",
     &StudyParameters::terrainElevationFt, nullptr, checkPlace::numericAnswerStoreBase + 12,
     "terrain_elevation_ft"},
});

// Asks the band until it is accepted, the name question (and the name after a yes) and
// the twelve numeric questions, each on a cleared screen; derives the two power levels
// right after their answers; returns with the screen cleared.
void enterInitialData(StudyParameters& parameters, DialogueState& dialogue,
                      StudyServices& services);

// Stores the answer to one initial question at the question's place and runs the
// question's derivation, if it has one; the batch of studies stores its cells the same way.
void storeInitialAnswer(const InitialQuestion& question, double answer, StudyParameters& parameters,
                        RunFailures& failures);

}  // namespace rangestudy

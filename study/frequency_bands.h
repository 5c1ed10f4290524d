// The four frequency ranges and the rules that turn a band answer into an allowance
// and a band name; the yes test of the dialogue.
#pragma once

#include <array>
#include <string_view>

#include "study/study_parameters.h"

namespace rangestudy {

// One frequency range: its number, its line in the band lists, its short name for the
// change menu, its sentence in the printed report, its allowance for 90% probability,
// and the frequencies it spans (the batch warns of an operating frequency outside them).
struct FrequencyBand {
  int number;
  std::string_view listLabel;
  std::string_view shortName;
  std::string_view reportSentence;
  float allowanceDb;
  float lowestMhz;
  float highestMhz;
};

inline constexpr std::array<FrequencyBand, 4> frequencyBands{{
    {1, "1] VHF low-band", "VHF low-band", "Frequency range is VHF low-band.", 11, 25, 54},
    {2, "2] VHF high-band", "VHF high-band", "Frequency range is VHF high-band.", 14, 130, 180},
    {3, "3] UHF (450 MHz)", "UHF (450 MHz)", "Frequency range is UHF (450 MHz).", 17, 400, 520},
    {4, "4] 850 MHz", "850 MHz", "Frequency range is 850 MHz.", 19, 800, 900},
}};

// True only for the one-character answer "y".
bool isYesAnswer(std::string_view answer);

// True when the stored band answer lies from 1 to 4, both bounds included.
bool isAcceptedBandNumber(float bandNumber);

// The band whose number equals the value exactly (four separate equality tests),
// or nullptr when there is none.
const FrequencyBand* findFrequencyBand(float bandNumber);

// Sets bandFactorDb from a whole band number; any other value changes nothing.
void applyBandAllowance(StudyParameters& parameters);

// Sets bandName from a whole band number; any other value changes nothing.
void deriveBandName(StudyParameters& parameters);

}  // namespace rangestudy

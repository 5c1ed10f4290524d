// The band question shared by the initial data entry and the change menu: the band
// list, and the loop that asks for the band until the answer lies from 1 to 4.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/run_failures.h"
#include "study/study_parameters.h"
#include "study/study_services.h"

namespace rangestudy {

// The heading of a band list and the line ends written after it.
struct BandListHeading {
  std::string_view text;
  int lineEnds;
};

// Clears the screen, writes the heading, then the four band list labels each on its own
// line, then one empty line.
void showBandList(Console& console, const BandListHeading& heading);

// The three check places of a band answer: its store, its acceptance test and the
// lookup of its allowance.
struct BandCheckPlaces {
  int answerStore;
  int acceptanceTest;
  int allowanceLookup;
};

// One band answer taken: stored into bandNumber and checked, tested with
// isAcceptedBandNumber and checked, and when accepted its allowance applied and checked.
// False when the band is to be asked again. Shared by both band questions of the
// dialogue and the batch's band cell, so the three take a band the same way.
bool takeBandAnswer(StudyParameters& parameters, double answer, RunFailures& failures,
                    const BandCheckPlaces& places);

// One of the two band dialogues: its prompt, what each pass shows before the prompt,
// whether the screen is cleared after each answer, and its three check places.
struct BandQuestion {
  std::string_view prompt;
  // Called before every asking of the prompt; firstPass is true only the first time.
  void (*showBeforeAnswer)(const StudyParameters& parameters, Console& console, bool firstPass);
  bool clearsAfterEachAnswer;
  BandCheckPlaces places;
};

// Asks the band, taking each answer with takeBandAnswer, until it is accepted. A
// rejected answer has no message and no beep: the dialogue only shows what
// showBeforeAnswer shows again.
void askBandUntilAccepted(StudyParameters& parameters, StudyServices& services,
                          const BandQuestion& question);

}  // namespace rangestudy
